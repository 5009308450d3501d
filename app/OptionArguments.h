#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

// One command-line argument: "--name=value" gives the name and its value inline.
struct OptionArgument {
    std::string_view name;
    std::optional<std::string_view> inlineValue;
};

inline OptionArgument splitOption(std::string_view arg) {
    if (auto eq = arg.find('='); eq != std::string_view::npos && arg.substr(0, 2) == "--")
        return {arg.substr(0, eq), arg.substr(eq + 1)};
    return {arg, std::nullopt};
}

// The value of the option at args[i]: inline, or the next argument (then i moves past it).
// Nothing, with `error` set, when there is none.
inline std::optional<std::string_view> optionValue(const OptionArgument& option, std::span<const std::string_view> args,
                                                   std::size_t& i, std::string& error) {
    if (option.inlineValue) return option.inlineValue;
    if (i + 1 < args.size()) return args[++i];
    error = std::string(option.name) + " needs a value";
    return std::nullopt;
}

// The folder a --home value names, made absolute against the current folder here, once: its name
// goes to other processes (the socket named in the home, the application a launcher starts), whose
// current folders may be others. Links in it are kept as given. Nothing, with `error` set, when the
// current folder is gone.
inline std::optional<std::filesystem::path> homeFolderArgument(std::string_view value, std::string& error) {
    std::error_code ec;
    std::filesystem::path home = std::filesystem::absolute(std::filesystem::path(value), ec);
    if (ec) {
        error = "--home " + std::string(value) + ": the current folder cannot be found (" + ec.message() + ")";
        return std::nullopt;
    }
    return home;
}

}  // namespace app
