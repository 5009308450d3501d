#pragma once

#include "platform/media/image.h"

namespace media {

// Turns by right angles, named by the direction the picture turns as seen on screen.
enum class Turn { Clockwise90, Half, Counterclockwise90 };

enum class MirrorAxis {
    LeftRight,  // columns swap; the top stays on top
    TopBottom,  // rows swap; the left stays on the left
};

enum class ScaleFilter { Box, Bilinear };

// Every operation returns a new picture and leaves the source as it is; an empty source (or an
// empty requested size) gives an empty picture.
Image rotate(const Image& src, Turn turn);
Image mirror(const Image& src, MirrorAxis axis);
// Stretches to exactly width x height.
Image scale(const Image& src, int width, int height, ScaleFilter filter = ScaleFilter::Bilinear);
// The part of the source inside (x, y, width, height), clipped to the source.
Image crop(const Image& src, int x, int y, int width, int height);

}  // namespace media
