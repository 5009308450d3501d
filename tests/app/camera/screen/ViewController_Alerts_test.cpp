// The screen's one road for alerts: nothing raised is dropped, whatever the screen is doing.
#include <gtest/gtest.h>

#include "app/shared/Localization.h"
#include "tests/app/camera/fixtures/RecoveryScreenFixture.h"

namespace camera::testing {
namespace {

using AlertQueueTest = RecoveryScreenFixture;

TEST_F(AlertQueueTest, AnAlertRaisedBeforeTheWindowExistsIsShownWhenItDoes) {
    makeScreen();
    ASSERT_TRUE(vc_);
    // The alert is raised while the screen has no window, so nothing is shown yet.
    vc_->subPhotosNonMsg(photos::ErrorCode::AccessDenied);
    EXPECT_EQ(frontAlert(), nullptr);

    window_->setRootViewController(vc_);
    // The alert appears only after the screen is installed as the window's root and has run for 2
    // s. Pressing its first button dismisses it for good.
    run(2.0);
    ASSERT_NE(frontAlert(), nullptr);
    EXPECT_EQ(frontAlert()->message, app::localized("Photos_Non_Msg"));
    EXPECT_TRUE(press(0));
    EXPECT_EQ(frontAlert(), nullptr) << "shown once, not again";
}

TEST_F(AlertQueueTest, AlertsRaisedTogetherAreShownOneAfterAnotherInOrder) {
    showScreen();
    vc_->subPhotoWriteErrorMsg();
    // Alerts are queued in the order raised, and the recording error code 3 is appended to the
    // message as "\n(cd3)".
    vc_->subVideoRecordingErrorMsg(3);
    vc_->subNewVideoIosStopMsg();
    EXPECT_EQ(frontMessage(), app::localized("Photo_Write_Error_Msg"));
    ASSERT_TRUE(press(0));
    EXPECT_EQ(frontMessage(), app::localized("Video_SaveError_Msg") + "\n(cd3)");
    ASSERT_TRUE(press(0));
    EXPECT_EQ(frontMessage(), app::localized("Save_iOsStop_Msg"));
    ASSERT_TRUE(press(0));
    EXPECT_EQ(frontAlert(), nullptr);
}

TEST_F(AlertQueueTest, AnAlertRaisedDuringAPresentationWaitsForItsEnd) {
    showScreen();
    // Opening the settings screen starts a presentation. The alert raised during it is held back
    // and shown within a second of the presentation settling.
    vc_->actBtnSetting();
    ASSERT_TRUE(vc_->presentedViewController());
    ASSERT_TRUE(vc_->presentedViewController()->isBeingPresentedOrDismissed());
    vc_->subResoNonMsg();
    EXPECT_EQ(frontAlert(), nullptr);

    run(1.0);
    ASSERT_NE(frontAlert(), nullptr);
    EXPECT_EQ(frontAlert()->message, app::localized("Reso_Non_Msg"));
}

}  // namespace
}  // namespace camera::testing
