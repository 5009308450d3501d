#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace camera {

// A black half-see-through cover that says "wait": used while the library browser opens and
// while a leftover movie is saved. The mark in its middle is a still white disc (the toolkit has
// no spinning indicator).
std::shared_ptr<ui::View> makeWaitCover(ui::Rect frame, double alpha, std::string identifier);

}  // namespace camera
