/*
 * Maps a photo library error code to the alert shown after a failed save: saveCauseAlert picks out
 * the three causes that have their own alerts, and photoSaveFailureAlert checks those first, sends
 * access refusals to PhotosNon, and sends any other code to PhotoSaveError.
 */
#include "app/camera/alerts/SaveFailureAlert.h"

namespace camera {

std::optional<AlertId> saveCauseAlert(photos::ErrorCode code) {
    switch (code) {
        case photos::ErrorCode::DiskFull: return AlertId::SaveDiskFull;
        case photos::ErrorCode::NotWritable: return AlertId::SaveNotWritable;
        case photos::ErrorCode::Database: return AlertId::SaveLibraryDamaged;
        default: return std::nullopt;
    }
}

AlertId photoSaveFailureAlert(photos::ErrorCode code) {
    // Cause alerts are checked first, so DiskFull gives SaveDiskFull here and never reaches the
    // switch below.
    if (auto cause = saveCauseAlert(code)) return *cause;
    switch (code) {
        // Refusals the platform gives for access (a failure injected in tests stands for one).
        case photos::ErrorCode::None:
        case photos::ErrorCode::AccessDenied:
        case photos::ErrorCode::InjectedFailure:
        case photos::ErrorCode::UserDeclined: return AlertId::PhotosNon;
        default: return AlertId::PhotoSaveError;
    }
}

}  // namespace camera
