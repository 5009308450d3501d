/*
 * Renders the window only on demand and returns a copy of the picture.
 */
#include "platform/ui/backend_headless.h"

#include "platform/ui/window.h"

namespace ui {

media::Image HeadlessBackend::snapshot() { return compositor_.update(window_).clone(); }

}  // namespace ui
