/*
 * Converts pixel format codes to and from four-character text, and device types and positions to
 * and from their short names. Each name table pairs one enum value with one string, and toString
 * and the parse functions walk the same table in opposite directions, so a name that toString
 * gives parses back to the value it came from.
 */
#include "platform/capture/types.h"

#include <array>
#include <utility>

namespace capture {

std::string fourCCString(FourCC code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((code >> (8 * i)) & 0xff);
        s[static_cast<std::size_t>(i)] = (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return s;
}

FourCC fourCCFromString(const std::string& text) {
    if (text.size() != 4) return 0;
    return makeFourCC(text[0], text[1], text[2], text[3]);
}

namespace {
constexpr std::array<std::pair<DeviceType, const char*>, 7> kTypeNames{{
    {DeviceType::BuiltInWideAngleCamera, "wide"},
    {DeviceType::BuiltInUltraWideCamera, "ultra-wide"},
    {DeviceType::BuiltInTelephotoCamera, "telephoto"},
    {DeviceType::BuiltInDualCamera, "dual"},
    {DeviceType::BuiltInDualWideCamera, "dual-wide"},
    {DeviceType::BuiltInTripleCamera, "triple"},
    {DeviceType::External, "external"},
}};
constexpr std::array<std::pair<Position, const char*>, 3> kPositionNames{{
    {Position::Unspecified, "unspecified"},
    {Position::Back, "back"},
    {Position::Front, "front"},
}};
}  // namespace

const char* toString(DeviceType type) {
    for (const auto& [t, name] : kTypeNames)
        if (t == type) return name;
    return "?";
}

const char* toString(Position position) {
    for (const auto& [p, name] : kPositionNames)
        if (p == position) return name;
    return "?";
}

bool parseDeviceType(const std::string& text, DeviceType& out) {
    for (const auto& [t, name] : kTypeNames)
        if (text == name) {
            out = t;
            return true;
        }
    return false;
}

bool parsePosition(const std::string& text, Position& out) {
    for (const auto& [p, name] : kPositionNames)
        if (text == name) {
            out = p;
            return true;
        }
    return false;
}

}  // namespace capture
