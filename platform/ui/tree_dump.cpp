/*
 * Turns a window's view tree into JSON, one object per view with its subviews nested in drawing
 * order, plus the screen, scale and any status bar.
 */
#include "platform/ui/tree_dump.h"

#include <cmath>

#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Rounds to thousandths so floating-point noise does not reach the output: 12.3456 becomes 12.346.
double tidy(double v) { return std::round(v * 1000) / 1000; }

}  // namespace

nlohmann::json dumpView(const View& view) {
    nlohmann::json j;
    j["identifier"] = view.identifier();
    j["class"] = view.className();
    // The bounds mapped to the root's coordinates and boxed, so a rotated view reports its
    // enclosing rectangle.
    const Rect f = view.convertRectTo(view.bounds(), nullptr);
    j["frame"] = {tidy(f.minX()), tidy(f.minY()), tidy(f.width()), tidy(f.height())};
    j["hidden"] = view.isHidden();
    j["alpha"] = tidy(view.alpha());
    if (view.rotation() != 0) j["rotation"] = tidy(view.rotation());
    if (view.tag() != 0) j["tag"] = view.tag();
    // Class-specific fields go in after the common ones, so a key the class writes replaces the
    // common one.
    view.describe(j);
    if (!view.isHidden() && !view.subviews().empty()) {
        nlohmann::json subs = nlohmann::json::array();
        for (const auto& s : view.subviews()) subs.push_back(dumpView(*s));
        j["subviews"] = std::move(subs);
    }
    return j;
}

nlohmann::json dumpTree(const Window& window) {
    nlohmann::json j;
    j["screen"] = {window.screenSize().width, window.screenSize().height};
    j["scale"] = window.scale();
    if (window.isStatusBarShown())
        j["statusBar"] = {{"frame", {0, 0, window.screenSize().width, tidy(window.statusBarHeight())}}};
    j["root"] = dumpView(window.rootView());
    return j;
}

}  // namespace ui
