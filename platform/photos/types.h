#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace photos {

enum class MediaType { Image = 1, Video = 2 };

// Where an asset came from; only the user's own library may be edited by the application.
enum class AssetSource { UserLibrary = 1, CloudShared = 2, Synced = 3 };

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized, Limited };

// Whether the application may read and add to the library with this status.
inline bool allowsAccess(AuthorizationStatus s) {
    return s == AuthorizationStatus::Authorized || s == AuthorizationStatus::Limited;
}

struct Location {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Location&) const = default;
};

using TimePoint = std::chrono::system_clock::time_point;

// One item of the library as the index knows it.
struct Asset {
    std::string localIdentifier;
    TimePoint creationDate{};
    MediaType mediaType = MediaType::Image;
    std::string fileName;  // file name in the library folder, e.g. "IMG_0001.JPG"
    int pixelWidth = 0;
    int pixelHeight = 0;
    double duration = 0;  // seconds; 0 for photos
    std::optional<Location> location;
    AssetSource source = AssetSource::UserLibrary;

    bool canDelete() const { return source == AssetSource::UserLibrary; }
    bool operator==(const Asset&) const = default;
};

enum class ErrorCode {
    None,
    AccessDenied,      // library authorisation not granted
    InjectedFailure,   // a failure asked for by fault injection
    UserDeclined,      // the user refused the confirmation
    InvalidFileName,   // a name with a path separator, "..", or empty
    FileNotFound,      // a source file or an asset's file is missing
    InvalidData,       // bytes that are not a photo we can read
    AssetNotFound,     // an identifier the index does not know
    Io,                // a file could not be written, moved or removed
    DiskFull,          // no room left for a file or the index
    NotWritable,       // the library folder or a source folder may not be written
    Database,          // the index refused the change, or is damaged
    Busy,              // another process kept the index locked past the wait
};

struct Error {
    ErrorCode code = ErrorCode::None;
    std::string message;
    explicit operator bool() const { return code != ErrorCode::None; }
};

const char* errorCodeName(ErrorCode code);

}  // namespace photos
