/*
 * Reads a binary translation catalogue into a key-to-text map and keeps one active table, which is
 * swapped as a whole under a mutex. parse checks the header word in either byte order, then walks
 * count pairs of length/offset descriptors in the key and text tables. setLanguage reduces the
 * request to "ja" or "en", loads that catalogue (an empty table on failure), passes the
 * catalogue's declared UI language to common, and publishes the table. localized gives the text
 * for a key, or the key itself.
 */
#include "app/shared/Localization.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "app/shared/common.h"

namespace app {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// Reads big-endian when swapped and little-endian otherwise; the caller must have checked that
// four bytes exist at offset.
std::uint32_t readWord(std::string_view bytes, std::size_t offset, bool swapped) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    if (swapped) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// The string of descriptor i of the table at tableOffset, or nothing when it lies outside the file.
std::optional<std::string_view> readString(std::string_view bytes, std::uint32_t tableOffset, std::uint32_t i,
                                           bool swapped) {
    // 64-bit arithmetic keeps tableOffset + i × 8 from wrapping: tableOffset 0xFFFFFFF0 with i = 4
    // goes past 32 bits and is still compared correctly.
    const std::uint64_t descriptor = std::uint64_t{tableOffset} + std::uint64_t{i} * 8;
    if (descriptor + 8 > bytes.size()) {
        return std::nullopt;
    }
    const std::uint32_t length = readWord(bytes, descriptor, swapped);
    const std::uint32_t offset = readWord(bytes, descriptor + 4, swapped);
    // Also 64-bit, so a huge offset plus length cannot wrap round and pass the check.
    if (std::uint64_t{offset} + length > bytes.size()) {
        return std::nullopt;
    }
    return bytes.substr(offset, length);
}

struct Active {
    std::mutex mutex;
    std::string language = "en";
    // Starts with an empty table, so localized already works before setLanguage and returns keys
    // unchanged.
    std::shared_ptr<const StringTable> table = std::make_shared<StringTable>(*StringTable::parse({}));
};

Active& active() {
    static Active a;
    return a;
}

}  // namespace

std::optional<StringTable> StringTable::parse(std::string_view bytes) {
    StringTable table;
    // Empty input gives an empty table rather than a failure; load rejects an empty file itself.
    if (bytes.empty()) {
        return table;
    }
    // The five header words read below need 20 bytes; the word at offset 4 is not used.
    if (bytes.size() < 20) {
        return std::nullopt;
    }
    // Read as little-endian; a file in the other byte order shows the swapped value.
    const std::uint32_t magic = readWord(bytes, 0, false);
    if (magic != kMagic && magic != kMagicSwapped) {
        return std::nullopt;
    }
    const bool swapped = magic == kMagicSwapped;
    const std::uint32_t count = readWord(bytes, 8, swapped);
    const std::uint32_t originals = readWord(bytes, 12, swapped);
    const std::uint32_t translations = readWord(bytes, 16, swapped);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto key = readString(bytes, originals, i, swapped);
        auto text = readString(bytes, translations, i, swapped);
        // A single descriptor out of range fails the whole parse, so no partial table is kept.
        if (!key || !text) {
            return std::nullopt;
        }
        // Plural forms are separated by NUL: the key is the singular, the text its first form.
        const std::string_view k = key->substr(0, key->find('\0'));
        const std::string_view t = text->substr(0, text->find('\0'));
        if (k.empty() || t.empty()) {
            continue;  // the header entry, or an untranslated one
        }
        // emplace keeps the first of any duplicate keys.
        table.entries_.emplace(std::string(k), std::string(t));
    }
    return table;
}

std::optional<StringTable> StringTable::load(const std::filesystem::path& moFile) {
    std::ifstream in(moFile, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        return std::nullopt;
    }
    return parse(bytes);
}

std::optional<std::string_view> StringTable::find(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return std::string_view(it->second);
}

std::string normalizedLanguage(std::string_view requested) {
    // For example, "ja_JP.UTF-8" gives "ja", while "fr" or an empty string gives "en".
    return requested.substr(0, 2) == "ja" ? "ja" : "en";
}

std::string languageFromEnvironment() {
    // Checked in this order; the first non-empty variable decides, even if a later one is set.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return normalizedLanguage(value);
        }
    }
    return "en";
}

bool setLanguage(std::string_view lang, const std::filesystem::path& resourceDir) {
    const std::string language = normalizedLanguage(lang);
    auto loaded = StringTable::load(resourceDir / "locale" / language / "LC_MESSAGES" / "TarvoCameraHD.mo");
    // A failed load still installs an empty table, so keys show as themselves and the call returns
    // false.
    auto table = std::make_shared<const StringTable>(loaded ? std::move(*loaded) : *StringTable::parse({}));
    // Dates and times follow the language of the screens.
    const auto gengo = table->find("Gengo_Check");
    // When the catalogue has no Gengo_Check entry, common receives an empty string.
    common::setCurrentUiLanguage(common::uiLanguageFromGengoCheck(gengo.value_or("")));
    Active& a = active();
    std::lock_guard lock(a.mutex);
    a.language = language;
    a.table = std::move(table);
    return loaded.has_value();
}

std::string currentLanguage() {
    Active& a = active();
    std::lock_guard lock(a.mutex);
    return a.language;
}

std::string localized(std::string_view key) {
    std::shared_ptr<const StringTable> table;
    {
        Active& a = active();
        std::lock_guard lock(a.mutex);
        // Only the pointer is copied under the lock and the lookup runs outside it; the copy keeps
        // the table alive even if setLanguage replaces it meanwhile.
        table = a.table;
    }
    if (auto text = table->find(key)) {
        return std::string(*text);
    }
    // A missing key is returned unchanged as the displayed text.
    return std::string(key);
}

}  // namespace app
