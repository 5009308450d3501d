#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/url_opener.h"

namespace widgets {

// Reaches the application of one home (a launcher's --home), which the desktop's URL handler, tied
// to the default home, never does: the URL goes to the application running there over its instance
// socket, or, when none runs, the application is started on that home with it.
class HomeApplication final : public sys::UrlOpener {
public:
    // `program`: the application's program, started from an argument vector.
    HomeApplication(std::filesystem::path home, std::string program);

    // Hands the URL over, or starts the application with `--home HOME URL`: whether either happened.
    bool handOver(const std::string& url);
    // handOver, answered on the main loop.
    void open(const std::string& url, sys::OpenCompletion completion = {}) override;
    // The same for an ordinary start: no URL.
    bool bringUp();

private:
    bool reach(const std::optional<std::string>& url);

    std::filesystem::path home_;
    std::string program_;
};

}  // namespace widgets
