#pragma once

#include <cstdint>
#include <string>

namespace capture {

enum class MediaType { Video, Audio };

enum class DeviceType {
    BuiltInWideAngleCamera,
    BuiltInUltraWideCamera,
    BuiltInTelephotoCamera,
    BuiltInDualCamera,      // wide + telephoto, switches lens with the zoom factor
    BuiltInDualWideCamera,  // ultra-wide + wide
    BuiltInTripleCamera,    // ultra-wide + wide + telephoto
    External,               // a V4L2 camera
};

enum class Position { Unspecified, Back, Front };

enum class FocusMode { Locked, AutoFocus, ContinuousAutoFocus };
// Custom: the exposure time and the ISO are set by hand (setExposureModeCustom).
enum class ExposureMode { Locked, AutoExpose, ContinuousAutoExposure, Custom };
enum class WhiteBalanceMode { Locked, AutoWhiteBalance, ContinuousAutoWhiteBalance };
enum class TorchMode { Off, On, Auto };
enum class StabilizationMode { Off, Standard, Cinematic, Auto };

enum class Authorization { NotDetermined, Denied, Authorized };

// Four-character pixel format codes, first character in the lowest byte.
using FourCC = std::uint32_t;
constexpr FourCC makeFourCC(char a, char b, char c, char d) {
    return static_cast<FourCC>(static_cast<unsigned char>(a)) |
           (static_cast<FourCC>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<FourCC>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<FourCC>(static_cast<unsigned char>(d)) << 24);
}
std::string fourCCString(FourCC code);
// "420v" -> code; 0 when the text is not four characters long.
FourCC fourCCFromString(const std::string& text);

namespace pixel {
constexpr FourCC k420VideoRange = makeFourCC('4', '2', '0', 'v');  // bi-planar 4:2:0, 8-bit, video range
constexpr FourCC k420FullRange = makeFourCC('4', '2', '0', 'f');   // bi-planar 4:2:0, 8-bit, full range
constexpr FourCC k420TenBit = makeFourCC('x', '4', '2', '0');      // bi-planar 4:2:0, 10-bit
constexpr FourCC kBGRA = makeFourCC('B', 'G', 'R', 'A');
constexpr FourCC kYUYV = makeFourCC('Y', 'U', 'Y', 'V');
constexpr FourCC kMJPEG = makeFourCC('M', 'J', 'P', 'G');
}  // namespace pixel

struct FrameRateRange {
    double minFrameRate = 0;
    double maxFrameRate = 0;
    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
};

// A rational time span, value / timescale seconds (1/30 s is {1, 30}).
struct FrameDuration {
    std::int64_t value = 0;
    std::int32_t timescale = 0;
    bool isValid() const { return value > 0 && timescale > 0; }
    double seconds() const { return isValid() ? static_cast<double>(value) / timescale : 0.0; }
    friend bool operator==(const FrameDuration&, const FrameDuration&) = default;
};

struct WhiteBalanceGains {
    float redGain = 1;
    float greenGain = 1;
    float blueGain = 1;
    friend bool operator==(const WhiteBalanceGains&, const WhiteBalanceGains&) = default;
};

struct TemperatureAndTint {
    float temperature = 0;  // kelvin
    float tint = 0;         // green (negative) to magenta (positive)
};

enum class ErrorCode {
    None,
    DeviceNotFound,
    PermissionDenied,
    DeviceBusy,
    DeviceDisconnected,
    MediaServicesFailed,
    UnsupportedFormat,
};

struct Error {
    ErrorCode code = ErrorCode::None;
    std::string message;
    explicit operator bool() const { return code != ErrorCode::None; }
};

const char* toString(DeviceType type);
const char* toString(Position position);
// Parses the names toString gives; false when the text names none.
bool parseDeviceType(const std::string& text, DeviceType& out);
bool parsePosition(const std::string& text, Position& out);

}  // namespace capture
