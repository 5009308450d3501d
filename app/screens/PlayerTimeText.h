#pragma once

#include <string>

namespace screens {

// "m:ss" of whole seconds (rounded down; negative counts as 0); with `remaining`, a leading "-".
std::string playerTimeText(double seconds, bool remaining = false);

}  // namespace screens
