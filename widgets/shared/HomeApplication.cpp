/*
 * Sends a URL, or a plain start, to the application of one home. handOver and bringUp both go
 * through reach. reach first tries the instance already running on that home, and otherwise starts
 * the program with --home and the URL.
 */
#include "widgets/shared/HomeApplication.h"

#include <cstdio>
#include <vector>

#include "platform/system/program_start.h"
#include "platform/system/sandbox.h"
#include "platform/system/single_instance.h"

namespace widgets {

HomeApplication::HomeApplication(std::filesystem::path home, std::string program)
    : home_(std::move(home)), program_(std::move(program)) {}

// A URL that isSafeUrl rejects returns false at once, so nothing is handed over and no program is
// started.
bool HomeApplication::handOver(const std::string& url) { return sys::isSafeUrl(url) && reach(url); }

void HomeApplication::open(const std::string& url, sys::OpenCompletion completion) {
    sys::answerOpen(std::move(completion), handOver(url));
}

bool HomeApplication::bringUp() { return reach(std::nullopt); }

bool HomeApplication::reach(const std::optional<std::string>& url) {
    const sys::Handoff handoff = url ? sys::Handoff{sys::Handoff::Kind::Url, *url} : sys::Handoff{};
    // The application running on the home, whatever temporary folder it was started with, is found
    // from the home.
    const sys::InstanceClaim claim = sys::handToRunning(sys::instanceFolder(sys::Sandbox::underHome(home_)), handoff);
    if (claim.handedOver) return true;
    // A non-empty error is printed and ends the call without starting another copy; only an empty
    // error with no handover falls through to a fresh start.
    if (!claim.error.empty()) {
        std::fprintf(stderr, "%s\n", claim.error.c_str());
        return false;
    }
    // The new program gets the same home, e.g. {program, "--home", "/h", url}, so it runs where
    // later calls look for it.
    std::vector<std::string> args{program_, "--home", home_.string()};
    if (url) args.push_back(*url);
    return sys::startProgram(args);
}

}  // namespace widgets
