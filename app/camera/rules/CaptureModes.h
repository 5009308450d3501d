#pragma once

namespace camera {

// Capture mode, as kept in the settings and in i_NowCameraPosi.
enum CameraPosi : int { CameraPosiVideo = 0, CameraPosiPhoto = 1 };

// Camera side, as kept in i_CameraDev.
enum CameraDev : int { CameraDevBack = 0, CameraDevFront = 1 };

// Persisted lens choice (KEY_LensSelect): 1 to 3 fixed lenses, 4 to 6 virtual multi-camera devices.
enum LensSelect : int {
    LensSelectUltraWide = 1,
    LensSelectWide = 2,
    LensSelectTele = 3,
    LensSelectAutoDual = 4,
    LensSelectAutoDualWide = 5,
    LensSelectAutoTriple = 6,
};

// Dual-wide and triple devices put the wide lens at device factor 2.0.
constexpr bool wideLensAtFactorTwo(int lensSelect) {
    return lensSelect == LensSelectAutoDualWide || lensSelect == LensSelectAutoTriple;
}

}  // namespace camera
