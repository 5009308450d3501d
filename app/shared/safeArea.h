#pragma once

#include "platform/core/geometry.h"

namespace ui {
class Window;
}

// Fixed insets that keep a screen's controls clear of the notch and the home indicator on phones
// with a tall notched screen. Each full-screen screen owns one and fills it once with safeAreaInit.
class safeArea {
public:
    // Uses the current device's screen.
    safeArea();
    explicit safeArea(core::Size screenBounds);

    // Insets used when the view is taller than wide.
    float f_SafeAreaPortrait_Top = 0;
    float f_SafeAreaPortrait_Bottom = 0;
    float f_SafeAreaPortrait_Left = 0;
    float f_SafeAreaPortrait_Right = 0;
    // Insets used otherwise.
    float f_SafeAreaLandscape_Top = 0;
    float f_SafeAreaLandscape_Bottom = 0;
    float f_SafeAreaLandscape_Left = 0;
    float f_SafeAreaLandscape_Right = 0;

    // The screen is notched: its long side divided by its short side lies strictly between 2.1 and 2.2.
    bool safeAreaiPhoneXCheck() const;
    static bool isNotchedScreen(core::Size screenBounds);
    // Gives the window the status bar of a device with that screen: taller on a notched screen,
    // where it flanks the notch, and kept clear there when a screen hides the bar.
    static void setUpStatusBar(ui::Window& window, core::Size screenBounds);

    void safeAreaInit(bool noSideInsets);

    // The frame moved in by the left and top insets and shrunk by both pairs.
    core::Rect safeAreaSetBase(const core::Rect& frame, const core::Rect& view) const;
    // The frame moved right by the left inset and down by the top inset.
    core::Rect safeAreaSetTop(const core::Rect& frame, const core::Rect& view) const;
    // The frame moved right by the left inset and up by the bottom inset.
    core::Rect safeAreaSetBottom(const core::Rect& frame, const core::Rect& view) const;

private:
    struct Insets {
        float top, bottom, left, right;
    };
    Insets insetsFor(const core::Rect& view) const;

    core::Size screen_;
};
