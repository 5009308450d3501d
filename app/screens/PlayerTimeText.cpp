/*
 * Formats a player time as minutes and two-digit seconds.
 */
#include "app/screens/PlayerTimeText.h"

#include <cmath>
#include <cstdio>

namespace screens {

std::string playerTimeText(double seconds, bool remaining) {
    // The 1e-9 lets a value a hair under a whole second count as that second. Negatives and NaN
    // fail the test and give 0. Example: 125.4 → "2:05", or "-2:05" when remaining.
    const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds + 1e-9)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld:%02ld", remaining ? "-" : "", whole / 60, whole % 60);
    return text;
}

}  // namespace screens
