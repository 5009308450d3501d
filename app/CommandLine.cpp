/*
 * Turns the program's arguments into a CommandLine, checking each value as it is read. Two static
 * tables drive parseCommandLine. One maps flag names to bool members that are set to true. The
 * other maps value option names to setters that validate the text and store it. Each argument is
 * split at '=' first, then tried as a flag, then as the URL, then as a value option. The first
 * failure stops parsing, leaving its text in the result's error beside the options filled so far,
 * and a repeated option overwrites the earlier value.
 */
#include "app/CommandLine.h"

#include "app/OptionArguments.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace app {
namespace {

// Accepts exactly "synthetic", or the prefix followed by one or more decimal digits:
// "v4l2:/dev/video12" passes, while "v4l2:/dev/video" and "v4l2:/dev/video0a" do not.
bool isCameraSpec(std::string_view v) {
    if (v == "synthetic") {
        return true;
    }
    constexpr std::string_view prefix = "v4l2:/dev/video";
    // substr clamps to the view's length, so a value shorter than the prefix just compares
    // unequal; the size test rejects the bare prefix with no number after it.
    if (v.substr(0, prefix.size()) != prefix || v.size() == prefix.size()) {
        return false;
    }
    for (char c : v.substr(prefix.size())) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The whole text must be a finite number in (0, 8]. "2" and "8" pass; "0", "8.5", "2x", " 2" and
// "inf" fail, since from_chars accepts no leading blanks and stops at the first character it
// cannot read.
std::optional<double> parseScale(std::string_view v) {
    double d = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d <= 0 || d > 8) {
        return std::nullopt;
    }
    return d;
}

// Non-empty and made only of ASCII letters, digits, '-' and '_', so the name cannot hold a slash
// or a dot.
bool isProfileName(std::string_view v) {
    if (v.empty()) {
        return false;
    }
    for (char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// "scheme:..." with a scheme of a letter then letters, digits, '+', '-' or '.'.
bool hasUrlScheme(std::string_view v) {
    const auto colon = v.find(':');
    // Rejects text with no colon, a colon in front, or a first character that is not a letter, so
    // an argument beginning with '-' is never taken for a URL.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(v[0]))) {
        return false;
    }
    for (char c : v.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The value setters return an error text, empty on success.
using Setter = std::function<std::string(CommandLine&, std::string_view)>;

// Built once on first call and kept for the run; the string_view keys refer to string literals, so
// they stay valid. A setter that returns an error leaves its option unchanged, except --home,
// which stores the empty result.
const std::map<std::string_view, Setter>& valueOptions() {
    static const std::map<std::string_view, Setter> options = {
        {"--home",
         [](CommandLine& o, std::string_view v) -> std::string {
             if (v.empty()) {
                 return "--home needs a folder";
             }
             std::string error;
             // On failure homeFolderArgument fills error and returns nothing, so home is left
             // empty and the error text ends parsing.
             o.home = homeFolderArgument(v, error);
             return error;
         }},
        {"--device",
         [](CommandLine& o, std::string_view v) -> std::string {
             if (!isProfileName(v)) {
                 return "--device takes a profile name (letters, digits, '-' and '_'): " + std::string(v);
             }
             o.device = v;
             return {};
         }},
        {"--camera",
         [](CommandLine& o, std::string_view v) -> std::string {
             if (!isCameraSpec(v)) {
                 return "--camera takes synthetic or v4l2:/dev/videoN: " + std::string(v);
             }
             o.camera = v;
             return {};
         }},
        {"--script",
         [](CommandLine& o, std::string_view v) -> std::string {
             if (v.empty()) {
                 return "--script needs a file";
             }
             o.script = std::filesystem::path(v);
             return {};
         }},
        {"--scale",
         [](CommandLine& o, std::string_view v) -> std::string {
             auto s = parseScale(v);
             if (!s) {
                 return "--scale takes a number above 0 and up to 8: " + std::string(v);
             }
             o.scale = *s;
             return {};
         }},
        {"--quick-action",
         [](CommandLine& o, std::string_view v) -> std::string {
             if (v != "ITEM_1" && v != "ITEM_2" && v != "ITEM_3") {
                 return "--quick-action takes ITEM_1, ITEM_2 or ITEM_3: " + std::string(v);
             }
             o.quickAction = std::string(v);
             return {};
         }},
        {"--lang",
         [](CommandLine& o, std::string_view v) -> std::string {
             if (v != "en" && v != "ja") {
                 return "--lang takes en or ja: " + std::string(v);
             }
             o.lang = v;
             return {};
         }},
    };
    return options;
}

// Maps each flag to a pointer to its bool member, so a single assignment in parseCommandLine
// serves every flag.
const std::map<std::string_view, bool CommandLine::*>& flagOptions() {
    static const std::map<std::string_view, bool CommandLine::*> flags = {
        {"--headless", &CommandLine::headless},
        {"--print-tree", &CommandLine::printTree},
        {"--reset-permissions", &CommandLine::resetPermissions},
        {"--help", &CommandLine::help},
        {"--version", &CommandLine::version},
    };
    return flags;
}

}  // namespace

CommandLineResult parseCommandLine(std::span<const std::string_view> args) {
    CommandLineResult result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // splitOption only splits arguments that start with "--", so a URL holding '=' stays
        // whole.
        const OptionArgument split = splitOption(args[i]);
        const std::string_view arg = split.name;
        const std::optional<std::string_view>& inlineValue = split.inlineValue;
        // Flags are looked up before anything else; "--help=1" is an error rather than a flag.
        if (auto flag = flagOptions().find(arg); flag != flagOptions().end()) {
            if (inlineValue) {
                result.error = std::string(arg) + " takes no value";
                return result;
            }
            result.options.*(flag->second) = true;
            continue;
        }
        // The desktop passes the URL it was asked to open as a plain argument.
        if (hasUrlScheme(arg) && !result.options.url) {
            result.options.url = std::string(arg);
            continue;
        }
        auto option = valueOptions().find(arg);
        // The message quotes the full argument, "=value" included, not only the split name.
        if (option == valueOptions().end()) {
            result.error = "unknown option: " + std::string(args[i]);
            return result;
        }
        // optionValue may advance i past the value it takes, so the loop never sees that value
        // again. A value that looks like an option, as in "--script --help", is still taken as the
        // value.
        const std::optional<std::string_view> value = optionValue(split, args, i, result.error);
        if (!value) return result;
        // The setter's non-empty text becomes the result's error and ends parsing.
        if (std::string error = option->second(result.options, *value); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
    }
    // An empty argument list returns the defaults with an empty error.
    return result;
}

// A fixed text, not built from the option tables, so a new option has to be described here as
// well.
std::string usageText() {
    return R"(Usage: TarvoCameraHD [options] [URL]

A camera: live preview, silent photos, movies, a photo library browser and settings.

Options:
  --home DIR          keep documents, caches, settings and the photo library below DIR
                      (default: the XDG folders, photos in the Pictures folder)
  --device PROFILE    device profile: screen size, idiom, model, camera set
                      (resources/devices/PROFILE.json)
  --camera CAMERA     synthetic (default) or v4l2:/dev/videoN
  --headless          no window; time is virtual and advances only while waiting
  --script FILE       run an automation script (commands below)
  --scale N           window pixels per point (default 1; screenshots use it too);
                      smaller where the whole device would not fit the screen
  --lang en|ja        language of the user interface (default: from $LANG)
  --print-tree        print the visible view tree as JSON (after the script, if any)
  --quick-action ITEM_N
                      start as from a quick action: ITEM_1 front camera photo,
                      ITEM_2 back camera video, ITEM_3 back camera photo
  --reset-permissions forget the answers given to the permission questions
  --help              show this text
  --version           print the version
  URL                 the address the application was opened with (tarvocamerahd://);
                      app-settings:tarvocamerahd opens its page of the system settings

With a window, one application runs: a later start hands its URL or quick action to the running
one, which comes to the front, and ends at once. Headless runs stay on their own.

Script commands (one a line, '#' starts a comment):
  wait S                    let S seconds pass
  tap X Y                   tap at X, Y (points)
  tap-view ID               tap the middle of the visible view whose identifier is ID
  hold ID S                 press view ID for S seconds, then release
  pinch SCALE               pinch the middle of the screen by SCALE
  drag X1 Y1 X2 Y2 [S]      one finger from X1, Y1 to X2, Y2 over S seconds (default 0.3)
  volume up|down            press a volume key
  orientation N             turn the device to orientation N
  attitude R P Y            hold the device at roll R, pitch P, yaw Y (radians;
                            upright in portrait is 0 1.5708 0)
  location LAT LON ALT      give a location fix
  location off              location becomes unavailable
  app resign|background|foreground|active
                            change the application state
  permission camera|microphone|photos|location grant|deny|reset
                            the answer given when the application asks (headless),
                            or the answer forgotten so that the next request asks again
  alert N                   press button N (from 0) of the alert in front
  screenshot FILE           write the screen as a PNG
  quit                      end the run

An unknown command, a view that is not on screen or a missing alert ends the run with exit code 1.
)";
}

// The version comes from the TARVO_VERSION macro.
std::string versionText() { return std::string("TarvoCameraHD ") + TARVO_VERSION; }

}  // namespace app
