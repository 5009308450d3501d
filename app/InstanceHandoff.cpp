#include "app/InstanceHandoff.h"

#include "app/camera/screen/CameraSeams.h"
#include "platform/system/url_opener.h"

namespace app {

sys::Handoff handoffFor(const std::optional<std::string>& url, const std::optional<std::string>& quickAction) {
    if (quickAction) return {sys::Handoff::Kind::QuickAction, *quickAction};
    // An address that cannot travel safely, or is too long for the line, only brings the
    // application up.
    if (url && sys::encodeHandoff({sys::Handoff::Kind::Url, *url})) return {sys::Handoff::Kind::Url, *url};
    return {};
}

std::optional<std::string> handoffNote(const std::optional<std::string>& url, const std::optional<std::string>& quickAction) {
    if (quickAction || !url || !sys::isSafeUrl(*url) || handoffFor(url, quickAction).kind == sys::Handoff::Kind::Url) {
        return std::nullopt;
    }
    return "the address is too long to pass on (" + std::to_string(url->size()) + " bytes, at most " +
           std::to_string(sys::kMaxHandoffUrl) + "); the running TarvoCameraHD only comes to the front";
}

bool openSystemAddress(const std::string& url) {
    if (url != camera::kOpenSettingsURL) return false;
    sys::openURL(url);
    return true;
}

void applyHandoff(sys::Application& application, const sys::Handoff& handoff, const std::function<void()>& bringToFront) {
    // Bringing the application to the front would close the page that address shows.
    if (handoff.kind == sys::Handoff::Kind::Url && openSystemAddress(handoff.value)) return;
    if (bringToFront) bringToFront();
    const bool active = application.state() == sys::ApplicationState::Active;
    switch (handoff.kind) {
        case sys::Handoff::Kind::Url: application.handleOpenURL(handoff.value); break;
        case sys::Handoff::Kind::QuickAction: application.handleShortcutItem(handoff.value); break;
        case sys::Handoff::Kind::Activate: break;
    }
    // In front it stays in front; away, it comes back as on every return.
    if (active) {
        application.reopen();
    } else {
        application.becomeActive();
    }
}

}  // namespace app
