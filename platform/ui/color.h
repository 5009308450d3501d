/*
 * A plain RGBA value type with constexpr named constructors for common colours, plus small helpers
 * for changing alpha, testing transparency and exact comparison.
 */
#pragma once

namespace ui {

// A straight (not premultiplied) RGBA colour, components 0..1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    // Alpha defaults to 1, so rgb(1, 0, 0) is opaque red.
    static constexpr Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static constexpr Color white(double w, double a = 1) { return {w, w, w, a}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    // The platform's warning orange, tint blue and highlight yellow, as used by buttons and checkmarks.
    static constexpr Color systemOrange() { return {1, 149.0 / 255, 0, 1}; }
    static constexpr Color systemBlue() { return {0, 122.0 / 255, 1, 1}; }
    static constexpr Color systemYellow() { return {1, 204.0 / 255, 0, 1}; }

    // Keeps r, g and b and replaces only alpha.
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Any alpha at or below 0 counts as clear, whatever the other components hold.
    bool isClear() const { return a <= 0; }
    // Compares all four doubles exactly, so colours that differ by rounding are not equal.
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ui
