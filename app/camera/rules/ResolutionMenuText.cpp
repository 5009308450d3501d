/*
 * Builds one resolution menu line from a candidate row. Both sides are scaled and rounded up; then
 * the camera side and the mode choose the suffix.
 */
#include "app/camera/rules/ResolutionMenuText.h"

#include <cmath>

namespace camera {

namespace {

long scaledSide(int side, float resoUp) { return static_cast<long>(std::ceil(resoUp * static_cast<float>(side))); }

std::string backPhotoSuffix(long w, long h, bool wideScreen) {
    if (w == h) return "  Square";
    // Only sizes wider than 1.7:1 get a wide suffix: 4032x3024 (1.33) gets none, while 1920x1080
    // (1.78) does.
    if (h == 0 || static_cast<float>(w) / static_cast<float>(h) <= 1.7f) return {};
    // A 720-high wide row gets two more leading spaces than the other wide rows.
    const std::string pad = h == 720 ? "    " : "  ";
    return pad + (wideScreen ? "16:9" : "Full screen");
}

std::string backVideoSuffix(long w, int saveFps) {
    if (w == 1280) return "    HD";
    if (w == 1920) return saveFps == 60 ? "  FullHD 60fps" : "  FullHD";
    if (w == 3840) return "  4K";
    return {};
}

std::string frontSuffix(long w, long h, CameraPosi posi) {
    // Front photos mark only squares; rectangular front photos have no suffix.
    if (posi == CameraPosiPhoto) return w == h ? "  Square" : "";
    if (w == 1920) return "  FullHD";
    if (w == 1280) return "    HD";
    return {};
}

}  // namespace

std::string resolutionMenuLine(const ResoRow& row, CameraDev dev, CameraPosi posi, bool wideScreen) {
    const long w = scaledSide(row.SaveW, row.ResoUp);
    const long h = scaledSide(row.SaveH, row.ResoUp);
    const bool back = dev == CameraDevBack;
    std::string line = (back ? "  " : " ") + std::to_string(w) + " x " + std::to_string(h);
    if (!back) return line + frontSuffix(w, h, posi);
    return line + (posi == CameraPosiPhoto ? backPhotoSuffix(w, h, wideScreen) : backVideoSuffix(w, row.SaveFps));
}

}  // namespace camera
