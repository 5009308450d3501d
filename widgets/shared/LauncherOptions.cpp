/*
 * Turns launcher arguments into LauncherOptions. Each argument is split into a name and an
 * optional inline value, then checked against the caller's accepted list. It is then either set as
 * a flag or given a value that setValue checks. The first problem stops parsing and leaves its
 * text in result.error, with options filled only up to that point.
 */
#include "widgets/shared/LauncherOptions.h"

#include "app/OptionArguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace widgets {
namespace {

// The value setters return an error text, empty on success.
std::string setValue(LauncherOptions& o, std::string_view name, std::string_view v) {
    // Path options only reject an empty value; --home also goes through homeFolderArgument, whose
    // error text is returned.
    if (name == "--home" || name == "--script" || name == "--render") {
        if (v.empty()) return std::string(name) + " needs a file or folder";
        std::string error;
        if (name == "--home") o.home = app::homeFolderArgument(v, error);
        if (name == "--script") o.script = std::filesystem::path(v);
        if (name == "--render") o.render = std::filesystem::path(v);
        return error;
    }
    if (name == "--scale") {
        double d = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
        // from_chars must consume the whole text, so "2x" fails; e.g. "1.5" sets 1.5, while "0",
        // "inf" and "9" are rejected.
        if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d <= 0 || d > 8) {
            return "--scale takes a number above 0 and up to 8: " + std::string(v);
        }
        o.scale = d;
        return {};
    }
    // Reached for --lang, since the other value options return above.
    if (v != "en" && v != "ja") return "--lang takes en or ja: " + std::string(v);
    o.lang = v;
    return {};
}

// A null result means the option is not a flag and takes a value.
bool* flag(LauncherOptions& o, std::string_view name) {
    if (name == "--headless") return &o.headless;
    if (name == "--print-tree") return &o.printTree;
    if (name == "--timeline") return &o.timeline;
    if (name == "--help") return &o.help;
    return nullptr;
}

}  // namespace

LauncherOptionsResult parseLauncherOptions(std::span<const std::string_view> args,
                                           std::span<const std::string_view> accepted) {
    LauncherOptionsResult result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const app::OptionArgument split = app::splitOption(args[i]);
        const std::string_view name = split.name;
        const std::optional<std::string_view>& inlineValue = split.inlineValue;
        // Checked first, so an option known here but not listed by the program is still an error.
        if (std::find(accepted.begin(), accepted.end(), name) == accepted.end()) {
            result.error = "unknown option: " + std::string(args[i]);
            return result;
        }
        if (bool* f = flag(result.options, name)) {
            // e.g. --headless=1 is an error.
            if (inlineValue) {
                result.error = std::string(name) + " takes no value";
                return result;
            }
            *f = true;
            continue;
        }
        // optionValue gives the inline value or the next argument; when it gives none, parsing
        // stops with the error it left in result.error.
        const std::optional<std::string_view> value = app::optionValue(split, args, i, result.error);
        if (!value) return result;
        if (std::string error = setValue(result.options, name, *value); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
    }
    return result;
}

}  // namespace widgets
