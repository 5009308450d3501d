/*
 * Answers one fixed address by showing a page and reporting success, and can also pass that
 * address on to a wrapped opener; every other address, and any canOpen question about one, goes to
 * that opener.
 */
#include "platform/system/settings_address.h"

namespace sys {

SettingsAddressOpener::SettingsAddressOpener(std::shared_ptr<UrlOpener> next, std::string address,
                                             std::function<void()> showPage, PassOn passOn)
    : next_(std::move(next)), address_(std::move(address)), showPage_(std::move(showPage)), passOn_(passOn) {}

void SettingsAddressOpener::open(const std::string& url, OpenCompletion completion) {
    if (url != address_) return next_->open(url, std::move(completion));
    // Passed on without the completion, so the caller hears a single answer, the one given below.
    if (passOn_ == PassOn::Yes) next_->open(url);
    showPage_();
    answerOpen(std::move(completion), true);
}

bool SettingsAddressOpener::canOpen(const std::string& url) { return url == address_ || next_->canOpen(url); }

}  // namespace sys
