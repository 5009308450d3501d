/*
 * Pure layout helpers for the tutorial pages: the picture's frame, the start button's frame, and
 * the picture name for each page and language.
 */
#include "app/screens/TutorialGeometry.h"

#include <cmath>

#include "app/shared/safeArea.h"

namespace screens {

namespace {

constexpr double kTallRatio = 1.777;

}  // namespace

core::Rect tutorialPictureFrame(const safeArea& area, core::Rect screen, core::Rect pageFrame) {
    core::Rect f = area.safeAreaSetBase(screen, pageFrame);
    if (area.safeAreaiPhoneXCheck()) {
        // E.g. a safe width of 375 gives a height of 666.375.
        f.size.height = f.width() * kTallRatio;
    } else {
        // E.g. a height of 667 gives 667 / 1.777 = 375.35, truncated to 375 and centred in the
        // safe width.
        const double w = std::trunc(f.height() / kTallRatio);
        f.origin.x = (f.width() - w) / 2;
        f.size.width = w;
    }
    return f;
}

core::Rect tutorialStartButtonFrame(core::Size page) {
    // E.g. a 375 by 667 page puts the button at x 112.5, y 603.635.
    return {(page.width - 150) / 2, page.height * 0.905, 150, 30};
}

std::string tutorialPictureName(int page, bool english) {
    static const char* const kNames[2][kTutorialPageMax] = {
        {"TarvoInit2HD3en05.png", "TarvoInit2HD5en06.png", "TarvoInit2HD4en05.png"},
        {"TarvoInit2HD3jp05.png", "TarvoInit2HD5jp04.png", "TarvoInit2HD4jp05.png"},
    };
    if (page < 0 || page >= kTutorialPageMax) return {};
    return kNames[english ? 0 : 1][page];
}

}  // namespace screens
