#pragma once

#include <cstdint>
#include <string>

#include "platform/core/geometry.h"

namespace camera {

// What decides whether the one-time lock-screen widget guide is shown.
struct GuideConditionInputs {
    std::string systemVersion;   // "16.0"
    bool pad = false;
    std::string gengoCheck;      // the localised "Gengo_Check": "日本" when the interface is Japanese
    std::int64_t appStartCnt = 0;
    long remoteSwitch = 0;       // rc_HD_LockWidgetGuide: 1 only at launch 2, 2 from launch 2 on
    bool shownBefore = false;    // KEY_LockWidgetGuide
};

bool lockWidgetGuideShouldShow(const GuideConditionInputs& in);

// The guide card's parts in the guide's own coordinates, for a guide of `size`.
struct GuideLayout {
    float k = 0;  // the card's top margin as a share of the height
    core::Rect card;
    core::Rect image;
    core::Rect message;
    core::Rect okButton;
};

GuideLayout guideLayout(core::Size size);

}  // namespace camera
