/*
 * Maps each ErrorCode to a short readable name for messages.
 */
#include "platform/photos/types.h"

namespace photos {

const char* errorCodeName(ErrorCode code) {
    // Every enumerator has its own case, so a value outside the enum falls through to "unknown".
    // If a new code is left out of the switch, it gets "unknown" too.
    switch (code) {
        case ErrorCode::None: return "none";
        case ErrorCode::AccessDenied: return "access denied";
        case ErrorCode::InjectedFailure: return "injected failure";
        case ErrorCode::UserDeclined: return "declined by the user";
        case ErrorCode::InvalidFileName: return "invalid file name";
        case ErrorCode::FileNotFound: return "file not found";
        case ErrorCode::InvalidData: return "invalid data";
        case ErrorCode::AssetNotFound: return "asset not found";
        case ErrorCode::Io: return "input/output error";
        case ErrorCode::DiskFull: return "disk full";
        case ErrorCode::NotWritable: return "not writable";
        case ErrorCode::Database: return "database error";
        case ErrorCode::Busy: return "busy";
    }
    return "unknown";
}

}  // namespace photos
