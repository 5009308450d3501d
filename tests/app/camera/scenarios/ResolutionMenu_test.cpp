// The resolution menu on the camera screen: its lines for the device's rows, the list's geometry,
// the current row's frame, and a choice that writes only its own key and changes the next photo.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/camera/rules/ResolutionMenuText.h"
#include "app/camera/views/ResolutionSelectView.h"
#include "platform/media/jpeg.h"
#include "platform/photos/library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera {
namespace {

using testing::makeTempHome;
using testing::ScreenHarness;

// Inherits the harness, so tests call showScreen, findView, run and tapView directly. The photo
// library is authorized so that a photo can be saved.
class ResolutionMenuTest : public ::testing::Test, public ScreenHarness {
protected:
    ResolutionMenuTest() : ScreenHarness(makeTempHome(), true, {.libraryStatus = photos::AuthorizationStatus::Authorized}) {}

    // The side is written to the settings before the screen is shown.
    void start(CameraPosi posi) {
        SettingFile::setSettingCameraPosi(posi);
        showScreen(2.0);
    }
    // Returns null when no view has that identifier or it is not a ResolutionSelectView, so tests
    // check the result first.
    std::shared_ptr<ResolutionSelectView> open() {
        vc_->actBtnResolution();
        return std::dynamic_pointer_cast<ResolutionSelectView>(findView("resolutionSelectView"));
    }
    const ResoTable& backTable() const { return vc_->resolution.backTable; }
};

TEST_F(ResolutionMenuTest, ListsTheSidesRowsUnderTheButtonWithTheCurrentRowFramed) {
    start(CameraPosiPhoto);
    ASSERT_FALSE(backTable().empty());
    const auto list = open();
    ASSERT_TRUE(list);
    const std::size_t n = backTable().size();
    ASSERT_EQ(list->in_ResoArray.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(list->in_ResoArray[i], resolutionMenuLine(backTable()[i], CameraDevBack, CameraPosiPhoto, true)) << i;
    }
    const core::Rect button = vc_->controls.uiButtonResolution->frame();
    const core::Rect frame = list->ui_ResoScrollView->frame();
    EXPECT_DOUBLE_EQ(frame.origin.x, button.origin.x);
    EXPECT_DOUBLE_EQ(frame.origin.y, button.origin.y + button.size.height);
    EXPECT_DOUBLE_EQ(frame.size.width, 250);
    // The list sits right under the button: 250 points wide and 45 points per row plus 4. For
    // example, three rows give 139.
    EXPECT_DOUBLE_EQ(frame.size.height, 45.0 * static_cast<double>(n) + 4);
    for (std::size_t i = 0; i < n; ++i) {
        // Row views are named from resolutionRow1, one-based, while in_ResoArray is zero-based.
        const auto row = std::dynamic_pointer_cast<ui::Label>(findView("resolutionRow" + std::to_string(i + 1)));
        ASSERT_TRUE(row) << i;
        // Each row is 245×44 at x 3, stepping 45 points from y 2. Only the current row has a
        // border of 2.
        EXPECT_EQ(row->frame(), (core::Rect{3, 2 + 45.0 * static_cast<double>(i), 245, 44}));
        EXPECT_EQ(row->text(), list->in_ResoArray[i]);
        const bool current = static_cast<int>(i) == vc_->resolution.i_CameraBackIdx;
        EXPECT_EQ(row->borderWidth(), current ? 2 : 0) << i;
    }
}

TEST_F(ResolutionMenuTest, TapOutsideTheLinesClosesWithoutAChange) {
    start(CameraPosiPhoto);
    const int before = vc_->resolution.i_CameraBackIdx;
    const auto list = open();
    ASSERT_TRUE(list);
    const core::Rect panel = list->ui_ResoScrollView->frame();
    // The tap lands 20 points to the right of the list and 10 points below its top, outside every
    // line.
    window_->tap(list->convertPointTo({panel.origin.x + panel.size.width + 20, panel.origin.y + 10}, nullptr));
    run(0.5);
    EXPECT_EQ(findView("resolutionSelectView"), nullptr);
    EXPECT_EQ(vc_->resolution.i_CameraBackIdx, before);
}

// A choice writes only the photo back key, puts the change cover up and reconfigures 0.1 s later;
// the next photo has the chosen size, and the list reopens with the new row framed.
TEST_F(ResolutionMenuTest, ChoiceWritesItsKeyAndChangesTheNextPhoto) {
    start(CameraPosiPhoto);
    // The other three resolution keys are saved here so the test can check that the choice left
    // them unchanged.
    const auto videoBack = SettingFile::getSettingResolutionBack();
    const auto photoFront = SettingFile::getSettingResolutionPhotoFront();
    const auto videoFront = SettingFile::getSettingResolutionFront();
    const int last = static_cast<int>(backTable().size()) - 1;
    // At least two rows are needed, so the chosen index is above 0 and row 1 must then be
    // unframed.
    ASSERT_GT(last, 0);
    ASSERT_TRUE(open());
    // The choice is made by calling resoSelect directly with the list view and an index, without a
    // tap.
    vc_->resoSelect(*findView("resolutionSelectView"), last);
    EXPECT_EQ(findView("resolutionSelectView"), nullptr);
    EXPECT_EQ(vc_->resolution.i_CameraBackIdx, last);
    EXPECT_EQ(SettingFile::getSettingResolutionPhotoBack(), last);
    EXPECT_EQ(SettingFile::getSettingResolutionBack(), videoBack);
    EXPECT_EQ(SettingFile::getSettingResolutionPhotoFront(), photoFront);
    EXPECT_EQ(SettingFile::getSettingResolutionFront(), videoFront);
    ASSERT_TRUE(vc_->preview.uiMovieChangeView);
    EXPECT_TRUE(vc_->preview.uiMovieChangeView->superview());
    EXPECT_TRUE(vc_->capture.pendingInputDeviceChange.isPending());
    // Lets the reconfiguration that is due 0.1 s later run before the photo is taken.
    run(3.0);
    const ResoRow chosen = backTable()[static_cast<std::size_t>(last)];

    vc_->actBtnRecPhoto();
    vc_->actBtnRecPhotoStop();
    run(3.0);
    const auto asset = library_->newestAsset();
    ASSERT_TRUE(asset);
    const auto file = library_->fileOf(*asset);
    ASSERT_TRUE(file);
    const media::Image photo = media::decodeJpegFile(*file);
    // Comparing the long sides and then the short sides makes the check independent of the photo's
    // orientation.
    EXPECT_EQ(std::max(photo.width(), photo.height()), std::max(chosen.SaveW, chosen.SaveH));
    EXPECT_EQ(std::min(photo.width(), photo.height()), std::min(chosen.SaveW, chosen.SaveH));

    ASSERT_TRUE(open());
    EXPECT_EQ(findView("resolutionRow" + std::to_string(last + 1))->borderWidth(), 2);
    EXPECT_EQ(findView("resolutionRow1")->borderWidth(), 0);
}

// In video mode, a tap on the second line selects index 1 and writes the video back key.
TEST_F(ResolutionMenuTest, TappingALineChoosesIt) {
    start(CameraPosiVideo);
    ASSERT_GE(backTable().size(), 2u);
    ASSERT_TRUE(open());
    tapView("resolutionRow2");
    EXPECT_EQ(findView("resolutionSelectView"), nullptr);
    EXPECT_EQ(vc_->resolution.i_CameraBackIdx, 1);
    EXPECT_EQ(SettingFile::getSettingResolutionBack(), 1);
}

TEST_F(ResolutionMenuTest, BecomingActiveClosesAnOpenList) {
    start(CameraPosiPhoto);
    ASSERT_TRUE(open());
    // The app resigns and becomes active with no run in between; after 1 s the list is gone.
    application_.resignActive();
    application_.becomeActive();
    run(1.0);
    EXPECT_EQ(findView("resolutionSelectView"), nullptr);
}

}  // namespace
}  // namespace camera
