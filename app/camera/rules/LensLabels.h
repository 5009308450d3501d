#pragma once

#include <string>

namespace camera {

// Telephoto button text from the wide and telephoto fields of view (degrees), by their ratio in
// single precision: strictly in 2.05..2.4 "2.5", strictly in 2.45..2.9 "3", from 2.9 on "5",
// otherwise "2". Without a usable angle, "5" on a ratio-5 telephoto model and "2" elsewhere.
std::string telephotoText(float wideVfov, float teleVfov, bool teleLensRitu5);

// Fixed row, button 1 to 3: ".5"/"0.5x", "1"/"1x", the telephoto text without or with "x".
std::string fixedLensLabel(int button, bool selected, const std::string& teleText);

// Automatic row: the factor shown in the active button, "%.1fx" below 10, "%.0fx" from 10.
std::string autoFactorText(double shownFactor);

// Automatic row, button 1 to 4: the factor text when active, else ".5", "1", "2", "3" ("5").
std::string autoLensLabel(int button, bool active, double shownFactor, bool teleLensRitu5);

}  // namespace camera
