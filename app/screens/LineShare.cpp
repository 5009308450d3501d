/*
 * Builds the messenger's share link from text, percent-encoding every byte except the unreserved
 * characters.
 */
#include "app/screens/LineShare.h"

namespace screens {

std::string percentEncodeStrict(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three output bytes per input byte is the worst case.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // The high nibble comes first. Example: "a b?" → "a%20b%3F", and UTF-8 "é" (0xC3 0xA9)
            // → "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string lineShareUrl(std::string_view text) { return "line://msg/text/" + percentEncodeStrict(text); }

}  // namespace screens
