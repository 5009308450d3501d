#include "app/screens/HelpLayout.h"

#include <cmath>

namespace screens {

std::optional<core::Size> helpContentSize(double viewWidth, core::Size picture) {
    if (!(picture.width > 0) || !(picture.height > 0)) return std::nullopt;
    // The scale is kept in single precision, as the layout has always computed it.
    const float s = static_cast<float>(viewWidth / picture.width);
    return core::Size{std::floor(picture.width * s), std::floor(picture.height * s)};
}

}  // namespace screens
