/*
 * Holds the fixed candidate resolution rows for each camera side and mode. Each table is built
 * once as a function-local static and returned by reference, so every caller shares it for the
 * whole run. resolutionCandidates picks the table from mode and side, and buildResoTable filters
 * it against the device.
 */
#include "app/camera/rules/ResolutionTables.h"

namespace camera {

// Columns: OrgW, OrgH, FpsS, FpsE, SaveW, SaveH, ResoUp, SaveFps, Mic.

const ResoTable& resolutionVideoBackCandidates() {
    // Video rows accept formats whose maximum frame rate is between 30 and 240, and all of them
    // record sound. The first 1920 row differs from the second only in its FpsS and SaveFps of 60.
    static const ResoTable table{
        {3840, 2160, 30, 240, 3840, 2160, 1.0f, 30, 1},
        {1920, 1080, 60, 240, 1920, 1080, 1.0f, 60, 1},
        {1920, 1080, 30, 240, 1920, 1080, 1.0f, 30, 1},
        {1280, 720, 30, 240, 1280, 720, 1.0f, 30, 1},
    };
    return table;
}

const ResoTable& resolutionVideoFrontCandidates() {
    static const ResoTable table{
        {1920, 1080, 30, 240, 1920, 1080, 1.0f, 30, 1},
        {1280, 720, 30, 240, 1280, 720, 1.0f, 30, 1},
        {640, 480, 30, 240, 640, 480, 1.0f, 30, 1},
    };
    return table;
}

// Rows whose SaveW equals SaveH are the centred square of their OrgW x OrgH frame.
const ResoTable& resolutionPhotoBackCandidates() {
    // Photo rows accept a maximum frame rate from 20 and record no sound. The two squares crop the
    // 4032x3024 and 3264x2448 frames.
    static const ResoTable table{
        {4032, 3024, 20, 240, 4032, 3024, 1.0f, 30, 0},
        {3840, 2160, 20, 240, 3840, 2160, 1.0f, 30, 0},
        {3264, 2448, 20, 240, 3264, 2448, 1.0f, 30, 0},
        {2592, 1936, 20, 240, 2592, 1936, 1.0f, 30, 0},
        {4032, 3024, 20, 240, 3024, 3024, 1.0f, 30, 0},
        {3264, 2448, 20, 240, 2448, 2448, 1.0f, 30, 0},
        {1920, 1080, 20, 240, 1920, 1080, 1.0f, 30, 0},
        {1280, 720, 20, 240, 1280, 720, 1.0f, 30, 0},
    };
    return table;
}

const ResoTable& resolutionPhotoFrontCandidates() {
    // Heights 2320 and 2316 are alternatives: keepOnePhotoFrontHeight drops the 2320 rows whenever
    // a 2316 row survives.
    static const ResoTable table{
        {3088, 2320, 30, 240, 3088, 2320, 1.0f, 30, 0},
        {3088, 2316, 30, 240, 3088, 2316, 1.0f, 30, 0},
        {3088, 2320, 30, 240, 2320, 2320, 1.0f, 30, 0},
        {3088, 2316, 30, 240, 2316, 2316, 1.0f, 30, 0},
        {1280, 960, 30, 240, 1280, 960, 1.0f, 30, 0},
        {1280, 960, 30, 240, 960, 960, 1.0f, 30, 0},
        {640, 480, 30, 240, 640, 480, 1.0f, 30, 0},
    };
    return table;
}

const ResoTable& resolutionCandidates(CameraPosi posi, CameraDev dev) {
    if (posi == CameraPosiPhoto) {
        return dev == CameraDevFront ? resolutionPhotoFrontCandidates() : resolutionPhotoBackCandidates();
    }
    return dev == CameraDevFront ? resolutionVideoFrontCandidates() : resolutionVideoBackCandidates();
}

}  // namespace camera
