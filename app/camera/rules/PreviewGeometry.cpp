/*
 * Fits the camera preview layer into its container for the output dimensions and capture mode, and
 * positions the movie view on notched screens. Square photo output fills the width with
 * aspect-fill, a ratio near 4:3 fills the width and centres vertically, and any other ratio fills
 * the height and centres horizontally. Both functions return nothing for sizes they cannot divide
 * by.
 */
#include "app/camera/rules/PreviewGeometry.h"

namespace camera {

std::optional<PreviewLayerGeometry> previewLayerGeometry(const core::Rect& containerBounds, int outW, int outH,
                                                         CameraPosi posi, bool notched) {
    if (outW <= 0 || outH <= 0) return std::nullopt;
    const double x = containerBounds.minX();
    const double y = containerBounds.minY();
    const double W = containerBounds.width();
    const double H = containerBounds.height();
    // The negated tests also reject NaN sizes.
    if (!(W > 0) || !(H > 0)) return std::nullopt;

    if (posi == CameraPosiPhoto && outW == outH) {
        // Here the ratio is 1, so the layer is a W by W square.
        const float squareRatio = static_cast<float>(outW) / static_cast<float>(outH);
        const double side = W * squareRatio;
        // Notched screens divide the spare height by 2.6 instead of 2, placing the square higher
        // when the container is taller than wide.
        const double k = notched ? 2.6 : 2.0;
        return PreviewLayerGeometry{core::Rect(x, (H - side) / k, W, side), capture::VideoGravity::ResizeAspectFill};
    }
    const float r = static_cast<float>(outW) / static_cast<float>(outH);
    if (r > 1.3f && r < 1.35f) {
        // The height passes through float; e.g. 1920 x 1440 output gives r 1.333, so a 390-wide
        // container gets a layer 520 high.
        const double height = static_cast<float>(W * r);
        return PreviewLayerGeometry{core::Rect(x, (H - height) / 2, W, height), capture::VideoGravity::ResizeAspect};
    }
    // E.g. 1920 x 1080 output on an 844-high container gives a layer 474.75 wide.
    const double width = static_cast<float>(H / r);
    return PreviewLayerGeometry{core::Rect((W - width) / 2, y, width, H), capture::VideoGravity::ResizeAspect};
}

std::optional<double> movieViewY(double baseHeight, double movieHeight, int fw, int fh, bool notched) {
    // Only notched screens with a positive frame size get a position.
    if (!notched || fw <= 0 || fh <= 0) return std::nullopt;
    const float r = static_cast<float>(fw) / static_cast<float>(fh);
    // A ratio strictly between 1.75 and 1.8, such as 16:9, puts the view 8 below centre; any other
    // ratio puts it 29 above.
    const double offset = (r > 1.75f && r < 1.8f) ? 8.0 : -29.0;
    return (baseHeight - movieHeight) / 2 + offset;
}

}  // namespace camera
