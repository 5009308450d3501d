#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace artwork {

// Every picture is drawn at two pixels per point and saved as "<stem>@2x.png", the file the
// toolkit looks up for "<stem>.png" or "<stem>" and reads at that scale.
inline constexpr double kScale = 2.0;

struct Color {
    double r, g, b, a = 1.0;
};

inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kYellow{1.0, 0.8, 0.0};
inline constexpr Color kRed{0.92, 0.16, 0.16};
inline constexpr Color kOrange{1.0, 0.58, 0.0};
inline constexpr Color kGrey{0.35, 0.35, 0.38};

// A transparent ARGB surface of w x h points with a context already scaled to points.
class Canvas {
public:
    Canvas(double widthPt, double heightPt);
    // Draws into another canvas's context (already moved and scaled by the caller) as if it were
    // a canvas of w x h points; owns nothing.
    Canvas(cairo_t* shared, double widthPt, double heightPt);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    double width() const { return w_; }
    double height() const { return h_; }

    void setColor(Color c) const;
    void roundedRect(double x, double y, double w, double h, double r) const;
    void fillCircle(double cx, double cy, double radius, Color c) const;
    void strokeCircle(double cx, double cy, double radius, double lineWidth, Color c) const;
    // Text centred on (cx, cy); font is a Pango description such as "Liberation Sans Bold 12".
    void centredText(const std::string& text, double cx, double cy, const std::string& font, Color c) const;
    // Wrapped text in a box of the given width from (x, y); returns the height it took.
    double paragraph(const std::string& text, double x, double y, double width, const std::string& font, Color c,
                     bool centred = false) const;

    // False when the file could not be written.
    bool writePng(const std::filesystem::path& file) const;

private:
    double w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace artwork
