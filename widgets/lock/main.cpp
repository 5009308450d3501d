// LockglanceExtension: the round lock-screen launcher. It prints its timeline, draws its picture,
// or shows it in a small window whose click starts the application.
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/system/program_start.h"
#include "platform/ui/renderer.h"
#include "widgets/lock/LockglanceEntryView.h"
#include "widgets/lock/LockglanceViewController.h"
#include "widgets/shared/HomeApplication.h"
#include "widgets/shared/LauncherHost.h"

namespace {

// The option names this launcher accepts, handed to the shared parser.
constexpr std::string_view kOptions[] = {"--home", "--timeline", "--render", "--scale", "--lang", "--headless",
                                         "--script", "--print-tree", "--help"};

constexpr const char* kUsage = R"(Usage: LockglanceExtension [options]

The round launcher. Without options it shows its picture in a small window above the others; a
click starts TarvoCameraHD as an ordinary start (no URL, no launch mode).

Options:
  --home DIR          the application's home (as TarvoCameraHD --home): a click brings up the
                      application running on it, or starts it there
  --timeline          print the timeline as JSON: five entries an hour apart from now, the reload
                      policy, the kind, the display name and the families
  --render FILE       draw the circular picture as PNG (at --scale pixels per point, default 1)
  --scale N           pixels per point
  --lang en|ja        language of the display name (default: from $LANG)
  --headless          no window (with --script or --print-tree)
  --script FILE       run TarvoCameraHD's script commands against the window
  --print-tree        print the visible view tree as JSON
  --help              show this text
)";

// Gathers the widget's configuration and one timeline into a single JSON object.
nlohmann::json timelineJson(const Lockglance& widget) {
    const WidgetConfiguration configuration = widget.body();
    nlohmann::json out;
    out["kind"] = configuration.kind;
    out["displayName"] = configuration.configurationDisplayName;
    out["description"] = configuration.description;
    out["families"] = nlohmann::json::array();
    for (WidgetFamily family : configuration.supportedFamilies) out["families"].push_back(familyName(family));
    // getTimeline calls its completion before returning, so `out` is complete when it is returned
    // and capturing it by reference is enough.
    widget.provider.getTimeline({}, {}, [&out](Timeline timeline) {
        const sys::Calendar calendar = sys::Calendar::current();
        out["policy"] = policyName(timeline.policy);
        out["entries"] = nlohmann::json::array();
        for (const SimpleEntry& entry : timeline.entries) {
            // Whole seconds since the epoch, rounded down, so 1.9 s becomes 1.
            const auto seconds = std::chrono::floor<std::chrono::seconds>(entry.date).time_since_epoch().count();
            out["entries"].push_back({{"date", calendar.isoText(entry.date)}, {"unixTime", seconds}});
        }
    });
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips argv[0], the program's name.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const widgets::LauncherOptionsResult parsed = widgets::parseLauncherOptions(args, kOptions);
    if (!parsed.ok()) {
        std::fprintf(stderr, "LockglanceExtension: %s\nTry 'LockglanceExtension --help'.\n", parsed.error.c_str());
        // Exit status 2 marks a usage error, 1 a failed render and 0 success.
        return 2;
    }
    const widgets::LauncherOptions& options = parsed.options;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    widgets::LauncherHost host(options, "LockglanceExtension");
    Lockglance widget;
    // --timeline and --render both finish before any window is shown.
    if (options.timeline) {
        std::printf("%s\n", timelineJson(widget).dump(2).c_str());
        return 0;
    }
    if (options.render) {
        // Uses the same placeholder entry as the window, so the PNG shows what the window shows.
        auto view = widget.content(widget.provider.placeholder({}), WidgetFamily::AccessoryCircular);
        if (!ui::writePng(ui::renderView(*view, options.scale), options.render->string())) {
            std::fprintf(stderr, "LockglanceExtension: cannot write %s\n", options.render->c_str());
            return 1;
        }
        return 0;
    }
    // An ordinary start of the application: no URL, and the launch mode is left alone. With --home
    // the application of that home comes up.
    std::optional<widgets::HomeApplication> homeApplication;
    // Only --home sets up a home application; without it a click starts the program directly.
    if (options.home) homeApplication.emplace(*options.home, sys::siblingProgram("TarvoCameraHD"));
    // homeApplication is captured by reference; it lives in main until host.run returns.
    auto controller = std::make_shared<LockglanceViewController>(widget, [&homeApplication] {
        // With a home the application is brought up; otherwise the program is started with no
        // arguments.
        const bool started = homeApplication ? homeApplication->bringUp() : sys::startProgram({sys::siblingProgram("TarvoCameraHD")});
        if (!started) std::fprintf(stderr, "LockglanceExtension: cannot start TarvoCameraHD\n");
    });
    const double side = CircluarWidgetView::kDiameter;
    // The window is exactly the circle's size, borderless and above other windows, and run's
    // result becomes the exit status.
    return host.run(controller, {"Lockglance", {side, side}, {.alwaysOnTop = true, .borderless = true}});
}
