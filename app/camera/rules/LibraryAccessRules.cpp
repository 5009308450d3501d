/*
 * Small checks for the library thumbnail and media permissions: when a thumbnail tap may open the
 * browser, what to do for each photo-library authorisation status, and whether the microphone may
 * be used.
 */
#include "app/camera/rules/LibraryAccessRules.h"

namespace camera {

bool newImageTapAllowed(const NewImageTapFacts& f) {
    if (f.assetCount == 0) return false;
    // The countdown blocks taps only in photo mode; in video a non-zero count is ignored.
    if (f.cameraPosi == 1 && f.selfTimerCountDown != 0) return false;
    if (f.movieSaving) return false;
    return !f.newImageChange;
}

LibraryAuthStep libraryAuthStep(photos::AuthorizationStatus status) {
    switch (status) {
        case photos::AuthorizationStatus::NotDetermined: return LibraryAuthStep::Request;
        case photos::AuthorizationStatus::Denied: return LibraryAuthStep::DeniedAlert;
        case photos::AuthorizationStatus::Authorized: return LibraryAuthStep::StartObserver;
        // Restricted and limited libraries neither ask again nor start the observer.
        case photos::AuthorizationStatus::Restricted:
        case photos::AuthorizationStatus::Limited: return LibraryAuthStep::Nothing;
    }
    // Reached only for a status value outside the listed enumerators.
    return LibraryAuthStep::Nothing;
}

bool libraryAuthAnswerStarts(photos::AuthorizationStatus answer) { return answer == photos::AuthorizationStatus::Authorized; }

bool micAccessAllowed(capture::Authorization status) {
    // Every other status refuses the microphone.
    return status == capture::Authorization::NotDetermined || status == capture::Authorization::Authorized;
}

}  // namespace camera
