#pragma once

#include <string>

#include "platform/core/geometry.h"

class safeArea;

namespace screens {

inline constexpr int kTutorialPageMax = 3;

// Where a tutorial page's picture lies: the screen inside the safe area, then cut to a 9 : 16
// shape that fills the width on notched screens and the height elsewhere.
core::Rect tutorialPictureFrame(const safeArea& area, core::Rect screen, core::Rect pageFrame);

// The start button on the last page, for a page of size `page`.
core::Rect tutorialStartButtonFrame(core::Size page);

// The picture of a page (0 to 2) in the English or the other edition; empty for another index.
std::string tutorialPictureName(int page, bool english);

}  // namespace screens
