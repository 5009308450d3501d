/*
 * Checks, numbers and varies the file names the library gives to files in its folder.
 */
#include "platform/photos/file_names.h"

#include <cctype>
#include <cstdio>
#include <system_error>

namespace photos {

bool isSafeFileName(std::string_view name) {
    // Any ".." inside the name rejects it, for example "a..b.jpg".
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

std::optional<int> assetNumber(std::string_view name) {
    constexpr std::string_view prefix = "IMG_";
    if (name.size() <= prefix.size()) return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The prefix match ignores case, so "img_7.mov" gives 7.
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return std::nullopt;
    }
    long value = 0;
    std::size_t i = prefix.size();
    for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        value = value * 10 + (name[i] - '0');
        // The cap stops the value long before it could overflow int.
        if (value > 99'999'999) return std::nullopt;
    }
    // At least one digit must follow the prefix, so "IMG_A.JPG" gives no number.
    if (i == prefix.size()) return std::nullopt;
    return static_cast<int>(value);
}

int highestAssetNumber(const std::filesystem::path& dir) {
    int highest = 0;
    std::error_code ec;
    // Stops at the first iteration error, so a missing folder gives 0.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto n = assetNumber(it->path().filename().string()); n && *n > highest) highest = *n;
    }
    return highest;
}

std::string numberedName(int number, std::string_view extension) {
    char digits[16];
    // The number is padded to four digits, so 42 becomes "0042", while 12345 stays five digits and
    // gives "IMG_12345".
    std::snprintf(digits, sizeof digits, "%04d", number);
    return "IMG_" + std::string(digits) + std::string(extension);
}

std::string alternateName(std::string_view name, int k) {
    const auto dot = name.rfind('.');
    // A leading dot counts as part of the stem, so ".hidden" becomes ".hidden_2". Only the last
    // dot splits, so "a.tar.gz" becomes "a.tar_2.gz".
    const std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string_view ext = stem.size() == name.size() ? std::string_view{} : name.substr(dot);
    return std::string(stem) + "_" + std::to_string(k) + std::string(ext);
}

}  // namespace photos
