#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace camera {

// A black see-through cover that says "wait", with a large white spinner turning in its middle:
// used while the library browser opens, while a leftover movie is saved and while a movie is
// saved. The spinner stops when the cover goes.
std::shared_ptr<ui::View> makeWaitCover(ui::Rect frame, double alpha, std::string identifier);

}  // namespace camera
