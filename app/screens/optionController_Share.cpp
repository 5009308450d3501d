// The share row of the settings table: a message with the store page, handed to the messenger.
#include "app/screens/optionController.h"

#include "app/screens/LineShare.h"
#include "app/shared/Localization.h"
#include "app/shared/common.h"
#include "platform/system/url_opener.h"

namespace screens {

void optionController::subLineSend() {
    const std::string url = lineShareUrl(app::localized("LINE_MessageHD") + kStorePageAddress);
    // Without the messenger nothing would happen at all; the person is told instead.
    auto opener = sys::urlOpener();
    if (!opener || !opener->canOpen(url)) {
        showNotice("LINE_NotInstalled");
        return;
    }
    opener->open(url, noticeUnlessOpened("LINE_NotInstalled"));
}

void optionController::subWriteReview() { common::writeReview(noticeUnlessOpened("ReviewPage_Non_Msg")); }

std::function<void(bool)> optionController::noticeUnlessOpened(std::string messageKey) {
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    return [weak, messageKey = std::move(messageKey)](bool opened) {
        auto self = std::static_pointer_cast<optionController>(weak.lock());
        if (self && !opened) self->showNotice(messageKey);
    };
}

}  // namespace screens
