#pragma once

#include "platform/capture/types.h"
#include "platform/photos/types.h"

namespace camera {

// What the thumbnail's tap test reads.
struct NewImageTapFacts {
    int assetCount = 0;           // i_PHAssetCount
    int cameraPosi = 0;           // i_NowCameraPosi: 0 video, 1 photo
    int selfTimerCountDown = 0;   // i_SelfTimerCntDown
    bool movieSaving = false;     // b_RecNowProc
    bool newImageChange = false;  // b_NewImageChangeFlg: a new asset is awaited
};

// Whether a tap on the thumbnail may open the library browser.
bool newImageTapAllowed(const NewImageTapFacts& facts);

// What the photo-library authorisation does with the status it finds.
enum class LibraryAuthStep { Request, DeniedAlert, StartObserver, Nothing };
LibraryAuthStep libraryAuthStep(photos::AuthorizationStatus status);
// Whether the answer of a request starts the thumbnail.
bool libraryAuthAnswerStarts(photos::AuthorizationStatus answer);

// Whether the microphone may be used (an unasked one will be asked when capture adds it).
bool micAccessAllowed(capture::Authorization status);

}  // namespace camera
