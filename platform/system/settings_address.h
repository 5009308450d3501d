#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system/url_opener.h"

namespace sys {

// The system answers the application's settings address itself, with its page of the system
// settings, before the opener behind it is asked; every other address goes on to that opener.
class SettingsAddressOpener final : public UrlOpener {
public:
    // Whether the settings address also goes on to the next opener (one that only keeps what it
    // is given, as a headless run's does).
    enum class PassOn { No, Yes };

    SettingsAddressOpener(std::shared_ptr<UrlOpener> next, std::string address, std::function<void()> showPage,
                          PassOn passOn);
    void open(const std::string& url, OpenCompletion completion = {}) override;
    bool canOpen(const std::string& url) override;

private:
    std::shared_ptr<UrlOpener> next_;
    std::string address_;
    std::function<void()> showPage_;
    PassOn passOn_;
};

}  // namespace sys
