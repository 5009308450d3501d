#include "platform/ui/backend_headless.h"

#include "platform/ui/renderer.h"
#include "platform/ui/window.h"

namespace ui {

media::Image HeadlessBackend::snapshot() { return renderWindow(window_); }

}  // namespace ui
