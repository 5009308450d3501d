#include "platform/system/settings_address.h"

namespace sys {

SettingsAddressOpener::SettingsAddressOpener(std::shared_ptr<UrlOpener> next, std::string address,
                                             std::function<void()> showPage, PassOn passOn)
    : next_(std::move(next)), address_(std::move(address)), showPage_(std::move(showPage)), passOn_(passOn) {}

bool SettingsAddressOpener::open(const std::string& url) {
    if (url != address_) return next_->open(url);
    if (passOn_ == PassOn::Yes) next_->open(url);
    showPage_();
    return true;
}

bool SettingsAddressOpener::canOpen(const std::string& url) { return url == address_ || next_->canOpen(url); }

}  // namespace sys
