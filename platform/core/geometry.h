/*
 * Double-valued points, sizes, insets and origin-plus-size rectangles, with edge queries and
 * tolerance-based comparison.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace core {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    // A width or height of zero or below counts as empty, so an over-inset rectangle is empty.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.isEmpty(); }

    // Edges are half-open: a point on the max edge is outside, so two rectangles sharing an edge
    // never both contain a point on it.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Insets shrink both sides: (0,0,10,10) inset by 2,2 gives (2,2,6,6). Insetting by more than
    // half the size yields a negative size, which isEmpty reports.
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    // Overlap only: (0,0,10,10) with (5,5,10,10) gives (5,5,5,5), while rectangles that merely
    // touch give the zero Rect.
    Rect intersection(const Rect& o) const {
        const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The tolerance is absolute, not scaled by the magnitude of the values.
inline bool nearlyEqual(double a, double b, double eps = 1e-6) { return std::fabs(a - b) <= eps; }

inline bool nearlyEqual(const Rect& a, const Rect& b, double eps = 1e-6) {
    return nearlyEqual(a.origin.x, b.origin.x, eps) && nearlyEqual(a.origin.y, b.origin.y, eps) &&
           nearlyEqual(a.size.width, b.size.width, eps) && nearlyEqual(a.size.height, b.size.height, eps);
}

}  // namespace core
