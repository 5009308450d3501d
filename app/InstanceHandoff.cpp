#include "app/InstanceHandoff.h"

#include "platform/system/url_opener.h"

namespace app {

sys::Handoff handoffFor(const std::optional<std::string>& url, const std::optional<std::string>& quickAction) {
    if (quickAction) return {sys::Handoff::Kind::QuickAction, *quickAction};
    // An address that cannot travel safely only brings the application up.
    if (url && sys::isSafeUrl(*url)) return {sys::Handoff::Kind::Url, *url};
    return {};
}

void applyHandoff(sys::Application& application, const sys::Handoff& handoff, const std::function<void()>& bringToFront) {
    if (bringToFront) bringToFront();
    // The screen clears a pending quick action when it resigns: the new one is stored after.
    application.resignActive();
    switch (handoff.kind) {
        case sys::Handoff::Kind::Url: application.handleOpenURL(handoff.value); break;
        case sys::Handoff::Kind::QuickAction: application.handleShortcutItem(handoff.value); break;
        case sys::Handoff::Kind::Activate: break;
    }
    application.becomeActive();
}

}  // namespace app
