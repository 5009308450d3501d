#pragma once

namespace camera {

// Photo-library access, thumbnail and recovery.
struct LibraryState {
    bool b_PHAssetObserverFlg = false;
    // The library browser played a movie (its out_VideoPlayFlg), read on the return from it.
    bool cameraRollVideoPlayed = false;
};

}  // namespace camera
