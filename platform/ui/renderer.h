#pragma once

#include <string>

#include "platform/media/image.h"
#include "platform/ui/color.h"

typedef struct _cairo cairo_t;

namespace ui {

class View;
class Window;

// Draws view trees with Cairo (and Pango for text) into BGRA frame buffers. One point is `scale`
// pixels. Honours hidden, alpha (groups are composited, so a half-transparent parent fades its
// children with it), rotation about the centre, clipping with rounded corners, background,
// border, custom draw() content and the values of running animations.

// The window: the root view's tree, presented screens and alerts, on black. The picture is
// screenSize x scale pixels.
media::Image renderWindow(const Window& window);
// Same into an existing frame buffer (size must be screenSize x scale; otherwise it is resized).
void renderWindowInto(const Window& window, media::Image& target);

// One view and its subviews alone, its bounds filling a picture of frame size x scale, on
// `background`. For tests and snapshots.
media::Image renderView(View& view, double scale, Color background = Color::clear());

// Draws `view` (placed by its centre and rotation) into `cr`, whose coordinates are the view's
// superview's. Used by the functions above and by views that host others.
void drawViewTree(cairo_t* cr, View& view);

// PNG writing and reading (ARGB, premultiplied alpha converted by Cairo). False / empty on failure.
bool writePng(const media::Image& image, const std::string& path);
media::Image readPng(const std::string& path);

}  // namespace ui
