#pragma once

#include <optional>

#include "platform/media/image.h"

namespace media {

// Turns by right angles, named by the direction the picture turns as seen on screen.
enum class Turn { Clockwise90, Half, Counterclockwise90 };

enum class MirrorAxis {
    LeftRight,  // columns swap; the top stays on top
    TopBottom,  // rows swap; the left stays on the left
};

enum class ScaleFilter { Box, Bilinear };

// How a sensor frame becomes upright: a turn (or none), then, when mirrored, a left-right mirror.
struct Placement {
    std::optional<Turn> turn;
    bool mirrored = false;
};

// The size of the picture after the placement.
void placedSize(const Image& src, const Placement& placement, int& width, int& height);

// The whole source placed.
Image place(const Image& src, const Placement& placement);
// What makes a picture stored with this EXIF orientation (1...8) upright; 1 and unknown values
// leave it as it is.
Placement placementForExifOrientation(int orientation);

// The part of the placed picture with its top-left at (x, y) and the size of dst, written into dst
// in one pass over the source (no placed picture is made). False when the part is not wholly
// inside the placed picture or dst is empty.
bool placeRegion(const Image& src, const Placement& placement, int x, int y, Image& dst);

// Lays `top` (premultiplied BGRA) over `bottom` with its top-left at (x, y) of bottom, in place;
// the parts outside bottom are left out.
void blendOver(const Image& top, Image& bottom, int x, int y);

// Every operation returns a new picture and leaves the source as it is; an empty source (or an
// empty requested size) gives an empty picture.
Image rotate(const Image& src, Turn turn);
Image mirror(const Image& src, MirrorAxis axis);
// Stretches to exactly width x height.
Image scale(const Image& src, int width, int height, ScaleFilter filter = ScaleFilter::Bilinear);
// The part of the source inside (x, y, width, height), clipped to the source.
Image crop(const Image& src, int x, int y, int width, int height);

}  // namespace media
