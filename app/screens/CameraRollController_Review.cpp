// The review flow and the opening event of the browser.
#include "app/screens/CameraRollController.h"
#include "app/screens/ReviewPrompt.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/system/url_opener.h"
#include "platform/ui/alert.h"

namespace screens {

// Decides once per opening what the review flow does. The stored status, the stored count, whether
// the interface is English and the remote switch all go through reviewStep, and the new count is
// written back before either dialog is built.
void CameraRollController::subReviewRequestDisp() {
    // The interface counts as English only when the localized "Gengo_Check" string reads exactly
    // "English".
    const bool english = app::localized("Gengo_Check") == "English";
    const ReviewStep step =
        reviewStep(SettingFile::getReviewReqStatus(), SettingFile::getStartUpCnt(), english, in_ReviewSwichFlg);
    // reviewStep clears `counts` only for the declined status, so after a refusal the counter is
    // no longer written.
    if (!step.counts) return;
    // This must precede subReviewRequest: that method reads the count back from SettingFile and
    // goes on only at 12 or 60.
    SettingFile::setStartUpCnt(step.newCount);
    if (step.askQuestion) subReviewRequestBefore();
    if (step.requestReview) subReviewRequest();
}

// The question asked before any review. Only "No" changes stored state: it saves the declined
// status, which stops reviewStep from counting from then on. "Yes" only logs an event.
void CameraRollController::subReviewRequestBefore() {
    std::string name = app::localized("CFBundleDisplayName");
    // A lookup that returns its own key is taken as no name, so the two halves of the message are
    // joined with nothing between them.
    if (name == "CFBundleDisplayName") name.clear();
    ui::Alert alert("", app::localized("ReviewRequest_Before1") + name + app::localized("ReviewRequest_Before2"));
    // The buttons hold the controller weakly. If it has gone when "No" is tapped, the declined
    // status is still saved and only the event is skipped.
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    alert.addAction({app::localized("Alert_NO"), ui::AlertActionStyle::Default, [weak] {
                         SettingFile::setReviewReqStatus(ReviewReqStatusDeclined);
                         if (auto self = weak.lock()) self->subAnalyticsNeeds(false);
                     }});
    alert.addAction({app::localized("Alert_YES"), ui::AlertActionStyle::Default, [weak] {
                         if (auto self = weak.lock()) self->subAnalyticsNeeds(true);
                     }});
    showAlert(std::move(alert));
}

void CameraRollController::subReviewRequest() {
    const std::int64_t count = SettingFile::getStartUpCnt();
    // This repeats the 12-or-60 check on the stored count, so a call with any other count shows
    // nothing.
    if (count != 12 && count != 60) return;
    // A request inside the application that the user may pass over: the store's page opens only
    // when they choose to rate, never by itself.
    ui::Alert alert(app::localized("ReviewPrompt_Title"), app::localized("ReviewPrompt_Msg"));
    alert.addAction({app::localized("ReviewPrompt_NotNow"), ui::AlertActionStyle::Cancel, nullptr});
    // A null opener turns "Rate" into a button that only closes the prompt.
    const std::shared_ptr<sys::UrlOpener> opener = services_.urlOpener;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    alert.addAction({app::localized("ReviewPrompt_Rate"), ui::AlertActionStyle::Default, [opener, weak] {
                         if (!opener) return;
                         opener->open(common::kReviewAddress, [weak](bool opened) {
                             // A notice appears only when the desktop reports that the page did
                             // not open and the controller still exists.
                             if (auto self = weak.lock(); self && !opened) self->subReviewPageNonMsg();
                         });
                     }});
    showAlert(std::move(alert));
}

void CameraRollController::subReviewPageNonMsg() {
    ui::Alert alert("", app::localized("ReviewPage_Non_Msg"));
    alert.addAction({app::localized("_OK"), ui::AlertActionStyle::Default, nullptr});
    showAlert(std::move(alert));
}

void CameraRollController::subAnalyticsPreviewDisp() {
    // An empty logEvent function means analytics are off; the event is dropped.
    if (services_.logEvent) services_.logEvent("User_Preview_Disp");
}

void CameraRollController::subAnalyticsNeeds(bool yes) {
    // "Nees" is the event's stored name: logs and dashboards already count it under it.
    if (services_.logEvent) services_.logEvent(yes ? "User_reviewNeesYes" : "User_reviewNeedsNo");
}

}  // namespace screens
