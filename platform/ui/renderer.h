#pragma once

#include <string>

#include "platform/core/geometry.h"
#include "platform/media/image.h"
#include "platform/ui/color.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace ui {

class View;
class Window;

// Draws view trees with Cairo (and Pango for text) into BGRA frame buffers. One point is `scale`
// pixels. Honours hidden, alpha (groups are composited, so a half-transparent parent fades its
// children with it), rotation about the centre, clipping with rounded corners, background,
// border, custom draw() content and the values of running animations.

// The window: the root view's tree, presented screens and alerts, on black, drawn whole. The
// picture is screenSize x scale pixels. (A Compositor keeps one up to date by redrawing changes.)
media::Image renderWindow(const Window& window);

// One view and its subviews alone, its bounds filling a picture of frame size x scale, on
// `background`. For tests and snapshots.
media::Image renderView(View& view, double scale, Color background = Color::clear());

// Draws `view` (placed by its centre and rotation) into `cr`, whose coordinates are the view's
// superview's. Used by the functions above and by views that host others.
void drawViewTree(cairo_t* cr, View& view);

// Moves `m` from a view's superview's coordinates into its bounds coordinates, with the values of
// running animations; its bounds. Drawing and the compositor's bookkeeping both place views so.
core::Rect placeView(cairo_matrix_t& m, const View& view);

// The window's drawing split around its live view's own content, so that the parts below and
// above can be kept while the live picture changes: `live` and its ancestors must be opaque
// (alpha 1). `cr` is in window points; the status bar lies above.
enum class WindowLayer { All, BelowLive, AboveLive };
void drawWindowLayer(cairo_t* cr, const Window& window, const View* live, WindowLayer layer);
// The live view's draw() alone, placed and clipped as in the whole tree; `cr` in window points.
void drawLiveContent(cairo_t* cr, View& live);

// PNG writing and reading (ARGB, premultiplied alpha converted by Cairo). False / empty on failure.
bool writePng(const media::Image& image, const std::string& path);
media::Image readPng(const std::string& path);

}  // namespace ui
