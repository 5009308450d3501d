// TarvoCamHDW: the launcher strip. Its photo and video buttons open the application in that mode.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shared/LaunchMode.h"
#include "platform/system/program_start.h"
#include "platform/system/sandbox.h"
#include "platform/system/url_opener.h"
#include "widgets/shared/HomeApplication.h"
#include "widgets/shared/LauncherHost.h"
#include "widgets/today/TodayViewController.h"

namespace {

constexpr std::string_view kOptions[] = {"--home", "--headless", "--script", "--scale", "--lang", "--print-tree", "--help"};
constexpr double kStripWidth = 320;

constexpr const char* kUsage = R"(Usage: TarvoCamHDW [options]

A strip with a photo and a video button, floating above other windows. A tap opens TarvoCameraHD
in that mode.

Options:
  --home DIR          the application's home (as TarvoCameraHD --home): the launch mode goes below it,
                      and a tap reaches the application running on it, or starts it there
  --headless          no window; URLs are printed instead of opened, one a line
  --script FILE       run TarvoCameraHD's script commands (tap-view photobtn, tap-view videobtn, ...)
  --scale N           window pixels per point
  --lang en|ja        language of the button titles (default: from $LANG)
  --print-tree        print the visible view tree as JSON
  --help              show this text
)";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const widgets::LauncherOptionsResult parsed = widgets::parseLauncherOptions(args, kOptions);
    if (!parsed.ok()) {
        std::fprintf(stderr, "TarvoCamHDW: %s\nTry 'TarvoCamHDW --help'.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Without --home a tap's mode goes to the user's own folders, which a user without a home has not.
    if (std::string noHome; !parsed.options.home && !sys::Sandbox::fromEnvironment(&noHome)) {
        std::fprintf(stderr, "TarvoCamHDW: %s; start it with --home DIR for the application's home DIR\n", noHome.c_str());
        return 1;
    }
    widgets::LauncherHost host(parsed.options, "TarvoCamHDW");
    // The strip shows a mode it could not hand over; this says why when another process holds the file.
    appGroupDefaults()->setLockHeldHandler([](const store::UserDefaults& suite) {
        std::fprintf(stderr, "TarvoCamHDW: %s is held by another process; the mode of a tap is not handed over in this run\n",
                     suite.lockFilePath().c_str());
    });
    appGroupDefaults()->setSetAsideHandler([](const store::UserDefaults& suite, const std::filesystem::path& keptAs) {
        std::fprintf(stderr, "TarvoCamHDW: the launch mode in %s could not be read; the file was kept as %s\n",
                     suite.filePath().c_str(), keptAs.c_str());
    });
    // Headless runs never start programs: the URL is shown instead. With --home the URL goes to that
    // home's application; the desktop's handler would reach the default home's.
    std::shared_ptr<sys::RecordingUrlOpener> recorder;
    std::shared_ptr<sys::UrlOpener> opener = sys::urlOpener();
    if (parsed.options.headless) {
        opener = recorder = std::make_shared<sys::RecordingUrlOpener>();
    } else if (parsed.options.home) {
        opener = std::make_shared<widgets::HomeApplication>(*parsed.options.home, sys::siblingProgram("TarvoCameraHD"));
    }
    auto controller = std::make_shared<TodayViewController>(opener);
    const ui::Size size{kStripWidth, TodayViewController::kStripHeight};
    // Shown once: the host asks for an update, as before every showing.
    const int exitCode = host.run(controller, {"TarvoCamHDW", size, {.alwaysOnTop = true}},
                                  [&controller] { controller->widgetPerformUpdateWithCompletionHandler({}); });
    if (recorder) {
        for (const auto& url : recorder->opened()) std::printf("opened %s\n", url.c_str());
    }
    return exitCode;
}
