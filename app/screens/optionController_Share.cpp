// The share row of the settings table: a message with the store page, handed to the messenger.
#include "app/screens/optionController.h"

#include "app/screens/LineShare.h"
#include "app/shared/Localization.h"
#include "platform/system/url_opener.h"

namespace screens {

void optionController::subLineSend() {
    const std::string url = lineShareUrl(app::localized("LINE_MessageHD") + kStorePageAddress);
    // Without the messenger nothing would happen at all; the person is told instead.
    auto opener = sys::urlOpener();
    if (opener && opener->canOpen(url) && opener->open(url)) return;
    showNotice("LINE_NotInstalled");
}

}  // namespace screens
