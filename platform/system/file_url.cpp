/*
 * Builds a file URL by copying letters, digits, "-._~" and "/" as they are and percent-encoding
 * every other byte of the path.
 */
#include "platform/system/file_url.h"

namespace sys {

std::string fileUrl(const std::filesystem::path& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : absolutePath.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // The high and low four bits pick upper-case hex digits, so a blank (0x20) becomes
            // %20.
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace sys
