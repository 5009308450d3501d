#pragma once

#include "platform/core/notification_center.h"

namespace camera {

// Photo-library access, thumbnail and recovery.
struct LibraryState {
    bool b_PHAssetObserverFlg = false;
    bool b_MicAccessNonMsgFlg = false;
    // The photo library's change observer; goes at teardown.
    core::ObserverToken photoLibraryObserver;
    // The library browser played a movie (its out_VideoPlayFlg), read on the return from it.
    bool cameraRollVideoPlayed = false;
};

}  // namespace camera
