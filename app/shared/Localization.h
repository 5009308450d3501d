#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace app {

// One compiled gettext catalogue (GNU .mo), read whole into memory. The key is the msgid.
class StringTable {
public:
    // Nothing when the file cannot be read or is not a well-formed catalogue.
    static std::optional<StringTable> load(const std::filesystem::path& moFile);
    static std::optional<StringTable> parse(std::string_view bytes);

    std::optional<std::string_view> find(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
};

// The language the user interface runs in: "en" or "ja". Anything else falls back to "en".
std::string normalizedLanguage(std::string_view requested);
// The language from the environment ($LANGUAGE, $LC_ALL, $LC_MESSAGES, $LANG in that order).
std::string languageFromEnvironment();

// Loads <resourceDir>/locale/<lang>/LC_MESSAGES/TarvoCameraHD.mo as the table every lookup uses.
// Returns false (and leaves an empty table, so every lookup shows its key) when it is missing.
bool setLanguage(std::string_view lang, const std::filesystem::path& resourceDir);
std::string currentLanguage();

// The text for a key in the current table; a missing entry gives the key itself.
std::string localized(std::string_view key);

}  // namespace app
