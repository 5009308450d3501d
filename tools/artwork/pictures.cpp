/*
 * Draws every picture the applications load, using vector routines on a Canvas measured in points.
 * Small drawing routines build a Cairo path, then set a colour and fill or stroke it. Larger
 * routines, such as the shutter, flash and settings buttons, are composed from these. The help and
 * tutorial pages reuse the button routines, drawn scaled into boxes through a borrowed Canvas by
 * inset. allPictures lists each file name with its point size and the routine that draws it. The
 * help pages are measured by drawing them once beforehand. The three icon routines are exported as
 * well, for drawing into canvases of any size.
 */
#include "tools/artwork/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/media/typeface.h"

namespace artwork {
namespace {

// std::to_string formats a double with six decimals, so a size of 14 gives the family name, then "
// Bold 14.000000px", which Pango reads as a size in pixels.
std::string font(double size) { return std::string(media::kLatinFamily) + " Bold " + std::to_string(size) + "px"; }

Color withAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }

// A dark translucent rounded plate behind the top-row icons so they read on any picture.
void plate(const Canvas& c) {
    // Inset one point on each side with an 8-point corner radius. It is filled at 35% black.
    c.roundedRect(1, 1, c.width() - 2, c.height() - 2, 8);
    c.setColor(withAlpha(kBlack, 0.35));
    cairo_fill(c.cr());
}

// A six-corner lightning bolt drawn around (cx, cy) and scaled by s, so that it spans s from top
// to bottom. Filled, it shows the torch as on; outlined with a 1.6-point line, it shows it as off.
void bolt(const Canvas& c, double cx, double cy, double s, Color col, bool filled) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 0.15 * s, cy - 0.5 * s);
    cairo_line_to(cr, cx - 0.25 * s, cy + 0.06 * s);
    cairo_line_to(cr, cx + 0.02 * s, cy + 0.06 * s);
    cairo_line_to(cr, cx - 0.12 * s, cy + 0.5 * s);
    cairo_line_to(cr, cx + 0.28 * s, cy - 0.08 * s);
    cairo_line_to(cr, cx + 0.01 * s, cy - 0.08 * s);
    cairo_close_path(cr);
    c.setColor(col);
    if (filled) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

// On a 36-point-high button the bolt is 25.2 points tall.
void flash(const Canvas& c, bool on) {
    plate(c);
    bolt(c, c.width() / 2, c.height() / 2, c.height() * 0.7, on ? kYellow : kWhite, on);
}

// strokeCircle strokes and clears its own path first. The two hands from the centre and the button
// bar, which sits 2.2 points above the circle's top, are then stroked together.
void timerGlyph(const Canvas& c, double cx, double cy, double r, Color col) {
    cairo_t* cr = c.cr();
    c.strokeCircle(cx, cy, r, 1.8, col);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.6);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.2);
    cairo_move_to(cr, cx - r * 0.35, cy - r - 2.2);
    cairo_line_to(cr, cx + r * 0.35, cy - r - 2.2);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
}

// The glyph sits at x 16 and the label is centred at x 40. Labels longer than two characters, such
// as "OFF", drop to 11 pixels so they fit; "3" and "10" use 14.
void selfTimer(const Canvas& c, const std::string& label, Color col) {
    plate(c);
    timerGlyph(c, 16, c.height() / 2 + 1.5, 9, col);
    c.centredText(label, 40, c.height() / 2, font(label.size() > 2 ? 11 : 14), col);
}

// The ring runs along the edge: on a 71-point button, m is 35.5, so the radius is 32.5 and the
// 4-point line reaches 34.5 from the centre.
void shutterRing(const Canvas& c) {
    const double m = c.width() / 2;
    c.strokeCircle(m, m, m - 3, 4, kWhite);
}

// While recording, the red disc becomes a 24-point rounded square. Otherwise it is a disc of
// radius m minus 9, leaving a gap inside the ring.
void shutterVideo(const Canvas& c, bool recording) {
    const double m = c.width() / 2;
    shutterRing(c);
    if (recording) {
        c.roundedRect(m - 12, m - 12, 24, 24, 5);
        c.setColor(kRed);
        cairo_fill(c.cr());
    } else {
        c.fillCircle(m, m, m - 9, kRed);
    }
}

// The self-timer look swaps the white disc for orange and adds the timer glyph, which is centred 2
// points low.
void shutterPhoto(const Canvas& c, bool selfTimer) {
    const double m = c.width() / 2;
    shutterRing(c);
    c.fillCircle(m, m, m - 9, selfTimer ? kOrange : kWhite);
    if (selfTimer) {
        timerGlyph(c, m, m + 2, 11, kWhite);
    }
}

// When locked, "AE" moves up 4 points to make room for a small "LOCK" 10 points below the centre.
void aeLock(const Canvas& c, bool on) {
    const double m = c.width() / 2;
    const Color col = on ? kYellow : kWhite;
    c.fillCircle(m, m, m - 2, withAlpha(kBlack, 0.35));
    c.strokeCircle(m, m, m - 3, 2, col);
    c.centredText("AE", m, m - (on ? 4 : 0), font(14), col);
    if (on) {
        c.centredText("LOCK", m, m + 10, font(7), col);
    }
}

// The body outline and the trapezoid hump on its top edge are one path and are stroked together.
// The lens is then stroked as a separate circle with radius 0.28 of the body's height.
void cameraBody(const Canvas& c, double cx, double cy, double w, double h, Color col, double line) {
    cairo_t* cr = c.cr();
    c.roundedRect(cx - w / 2, cy - h / 2, w, h, h * 0.18);
    cairo_move_to(cr, cx - w * 0.18, cy - h / 2);
    cairo_line_to(cr, cx - w * 0.1, cy - h / 2 - h * 0.18);
    cairo_line_to(cr, cx + w * 0.1, cy - h / 2 - h * 0.18);
    cairo_line_to(cr, cx + w * 0.18, cy - h / 2);
    c.setColor(col);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    c.strokeCircle(cx, cy, h * 0.28, line, col);
}

void cameraChange(const Canvas& c) {
    plate(c);
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2;
    const double cy = c.height() / 2 + 1.5;
    cameraBody(c, cx, cy, 34, 22, kWhite, 1.8);
    // Two turning arrows inside the lens say "the other camera".
    cairo_new_path(cr);
    // Two arcs of 0.8π each leave gaps at both ends. The move_to puts the pen at the start of the
    // second arc, so that no line joins it to the end of the first.
    cairo_arc(cr, cx, cy, 4.2, M_PI * 0.15, M_PI * 0.95);
    cairo_move_to(cr, cx + 4.2 * std::cos(M_PI * 1.15), cy + 4.2 * std::sin(M_PI * 1.15));
    cairo_arc(cr, cx, cy, 4.2, M_PI * 1.15, M_PI * 1.95);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// Sixteen arcs of π/8 each alternate between radius 12.5 (tooth) and 9.5 (gap). Each new arc
// begins with a line from the previous arc's end, and those lines form the radial sides of the
// teeth.
void gear(const Canvas& c) {
    plate(c);
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2;
    const double cy = c.height() / 2;
    const int teeth = 8;
    cairo_new_path(cr);
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = M_PI * i / teeth;
        const double a1 = M_PI * (i + 1) / teeth;
        const double r = (i % 2 == 0) ? 12.5 : 9.5;
        cairo_arc(cr, cx, cy, r, a0, a1);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The inner circle is traced the opposite way, and the even-odd rule leaves it unfilled, so
    // the gear shows a hole in the middle.
    cairo_arc_negative(cr, cx, cy, 4.2, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.setColor(kWhite);
    cairo_fill(cr);
}

// A disc with a ring, holding a small camera above a small film camera outline that has a
// triangular side. The film camera's body and triangle are stroked together in one pass.
void posiChange(const Canvas& c) {
    const double m = c.width() / 2;
    c.fillCircle(m, m, m - 2, withAlpha(kBlack, 0.35));
    c.strokeCircle(m, m, m - 3, 2, kWhite);
    cairo_t* cr = c.cr();
    // A small camera over a small film camera: photo / video.
    cameraBody(c, m, m - 6, 16, 10, kWhite, 1.4);
    c.roundedRect(m - 9, m + 4, 12, 8, 1.5);
    cairo_move_to(cr, m + 3, m + 8);
    cairo_line_to(cr, m + 9, m + 4.5);
    cairo_line_to(cr, m + 9, m + 11.5);
    cairo_close_path(cr);
    c.setColor(kWhite);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// On, the button is a filled yellow disc with black text. Off, it is a white ring with white text.
// A one-letter label such as "M" gets 20 pixels, while two letters such as "AE" get 14.
void sectionButton(const Canvas& c, const std::string& label, bool on) {
    const double m = c.width() / 2;
    if (on) {
        c.fillCircle(m, m, m - 3, kYellow);
        c.centredText(label, m, m, font(label.size() > 1 ? 14 : 20), kBlack);
    } else {
        c.strokeCircle(m, m, m - 3, 2, kWhite);
        c.centredText(label, m, m, font(label.size() > 1 ? 14 : 20), kWhite);
    }
}

// The body is filled first. The shackle is then a fresh path: closed, it stands centred on the
// body with both legs down to it; open, it is shifted 6 points right with only its right leg
// reaching down. The keyhole is drawn last, over the body.
void padlock(const Canvas& c, bool locked) {
    cairo_t* cr = c.cr();
    const double m = c.width() / 2;
    const Color col = locked ? kYellow : kWhite;
    c.roundedRect(m - 9, m - 2, 18, 14, 2.5);
    c.setColor(col);
    cairo_fill(cr);
    cairo_new_path(cr);
    if (locked) {
        cairo_arc(cr, m, m - 4, 6, M_PI, 2 * M_PI);
        cairo_line_to(cr, m + 6, m - 2);
        cairo_move_to(cr, m - 6, m - 4);
        cairo_line_to(cr, m - 6, m - 2);
    } else {
        cairo_arc(cr, m + 6, m - 6, 6, M_PI, 2 * M_PI);
        cairo_line_to(cr, m + 12, m - 3);
        cairo_move_to(cr, m, m - 6);
        cairo_line_to(cr, m, m - 2);
    }
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    c.fillCircle(m, m + 4.5, 2, locked ? kBlack : kGrey);
}

// A darker disc set 0.6 points lower shows under the main disc as a drop shadow.
void thumb(const Canvas& c, Color col) {
    const double m = c.width() / 2;
    c.fillCircle(m, m + 0.6, m - 1, withAlpha(kBlack, 0.3));
    c.fillCircle(m, m, m - 2, col);
}

// Marks run between points inset half the bar's height plus 4 from each end. On 177 x 21 points
// with 10 ticks, that is from 14.5 to 162.5, 14.8 apart. The two end marks and the middle one
// (integer ticks / 2) are half the bar's height; the rest are a quarter.
void barWithTicks(const Canvas& c, int ticks) {
    cairo_t* cr = c.cr();
    const double h = c.height();
    c.roundedRect(0.5, 0.5, c.width() - 1, h - 1, (h - 1) / 2);
    c.setColor(withAlpha(kBlack, 0.45));
    cairo_fill(cr);
    const double left = h / 2 + 4;
    const double right = c.width() - h / 2 - 4;
    c.setColor(withAlpha(kWhite, 0.85));
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= ticks; ++i) {
        const double x = left + (right - left) * i / ticks;
        const double len = (i == 0 || i == ticks || i == ticks / 2) ? h * 0.5 : h * 0.25;
        cairo_move_to(cr, x, (h - len) / 2);
        cairo_line_to(cr, x, (h + len) / 2);
    }
    cairo_stroke(cr);
}

// Eight rays, 45 degrees apart, run from 1.5 to 2.1 times the disc's radius.
void sun(const Canvas& c, double cx, double cy, double r, Color col) {
    cairo_t* cr = c.cr();
    c.fillCircle(cx, cy, r, col);
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI * i / 4;
        cairo_move_to(cr, cx + std::cos(a) * r * 1.5, cy + std::sin(a) * r * 1.5);
        cairo_line_to(cr, cx + std::cos(a) * r * 2.1, cy + std::sin(a) * r * 2.1);
    }
    c.setColor(col);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The minus and plus signs sit 12 points in from each end. The track runs between 24 points from
// either end, and a short centre mark stands at the middle.
void exposureBar(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double h = c.height();
    c.roundedRect(0.5, 0.5, c.width() - 1, h - 1, (h - 1) / 2);
    c.setColor(withAlpha(kBlack, 0.45));
    cairo_fill(cr);
    c.centredText("-", 12, h / 2, font(16), kWhite);
    c.centredText("+", c.width() - 12, h / 2, font(16), kWhite);
    c.setColor(withAlpha(kWhite, 0.7));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 24, h / 2);
    cairo_line_to(cr, c.width() - 24, h / 2);
    cairo_move_to(cr, c.width() / 2, h * 0.25);
    cairo_line_to(cr, c.width() / 2, h * 0.75);
    cairo_stroke(cr);
}

// Paint covers the whole canvas with the gradient, ignoring any path. The 0.5-point line centred
// 0.25 down covers the top half point, one pixel at two pixels per point.
void operationBar(const Canvas& c) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.height());
    cairo_pattern_add_color_stop_rgba(p, 0, 0.12, 0.12, 0.14, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.02, 0.03, 1);
    cairo_set_source(c.cr(), p);
    cairo_paint(c.cr());
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(c.cr(), 1, 1, 1, 0.18);
    cairo_set_line_width(c.cr(), 0.5);
    cairo_move_to(c.cr(), 0, 0.25);
    cairo_line_to(c.cr(), c.width(), 0.25);
    cairo_stroke(c.cr());
}

// Two vertical and two horizontal lines divide the canvas into thirds. Butt caps replace the
// canvas's round caps so that the lines stop exactly at the edges.
void grid(const Canvas& c) {
    cairo_t* cr = c.cr();
    c.setColor(withAlpha(kWhite, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 1; i < 3; ++i) {
        cairo_move_to(cr, c.width() * i / 3, 0);
        cairo_line_to(cr, c.width() * i / 3, c.height());
        cairo_move_to(cr, 0, c.height() * i / 3);
        cairo_line_to(cr, c.width(), c.height() * i / 3);
    }
    cairo_stroke(cr);
}

// The square is inset 14 points. It is drawn either as four 18-point corner brackets or as a full
// rectangle. In both cases, 6-point ticks point inward from the middle of each side.
void focusSquare(const Canvas& c, Color col, double lineWidth, bool corners) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    const double in = 14;
    c.setColor(col);
    cairo_set_line_width(cr, lineWidth);
    if (corners) {
        const double l = 18;
        for (auto [x, y, dx, dy] : {std::array<double, 4>{in, in, 1, 1}, {s - in, in, -1, 1},
                                    {in, s - in, 1, -1}, {s - in, s - in, -1, -1}}) {
            cairo_move_to(cr, x + dx * l, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, y + dy * l);
        }
    } else {
        cairo_rectangle(cr, in, in, s - 2 * in, s - 2 * in);
    }
    const double t = 6;
    cairo_move_to(cr, s / 2, in);
    cairo_line_to(cr, s / 2, in + t);
    cairo_move_to(cr, s / 2, s - in);
    cairo_line_to(cr, s / 2, s - in - t);
    cairo_move_to(cr, in, s / 2);
    cairo_line_to(cr, in + t, s / 2);
    cairo_move_to(cr, s - in, s / 2);
    cairo_line_to(cr, s - in - t, s / 2);
    cairo_stroke(cr);
}

// A translucent disc with a white ring and a white triangle. The triangle reaches further right
// than left, to make it look centred.
void play(const Canvas& c) {
    const double m = c.width() / 2;
    c.fillCircle(m, m, m - 4, withAlpha(kBlack, 0.45));
    c.strokeCircle(m, m, m - 4, 3, kWhite);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, m - 12, m - 18);
    cairo_line_to(cr, m + 20, m);
    cairo_line_to(cr, m - 12, m + 18);
    cairo_close_path(cr);
    c.setColor(kWhite);
    cairo_fill(cr);
}

// 'C' draws a camera and 'V' a film camera with its side triangle. Any other letter draws a head
// and shoulders figure.
void menuIcon(const Canvas& c, char kind) {
    const double m = c.width() / 2;
    cairo_t* cr = c.cr();
    if (kind == 'C') {
        cameraBody(c, m, m + 2, 28, 18, kBlack, 2.2);
    } else if (kind == 'V') {
        c.roundedRect(4, m - 8, 19, 16, 3);
        cairo_move_to(cr, 23, m - 1);
        cairo_line_to(cr, 31, m - 7);
        cairo_line_to(cr, 31, m + 7);
        cairo_line_to(cr, 23, m + 1);
        c.setColor(kBlack);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    } else {
        c.fillCircle(m, m - 5, 6, kBlack);
        cairo_new_path(cr);
        cairo_arc(cr, m, m + 14, 11, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void lockImage(const Canvas& c) {
    const double m = c.width() / 2;
    c.fillCircle(m, m, m - 1, withAlpha(kBlack, 0.8));
    cameraBody(c, m, m + 2, 32, 21, kWhite, 2.4);
}

}  // namespace

// A rounded square with a deep blue gradient and the white camera, in proportion to any size.
void applicationIcon(const Canvas& c) {
    // Every size is a fraction of the width, so the icon scales to any canvas. The line width
    // never drops below 1 point: at 16 pixels, w is 8, so 0.48 is raised to 1.
    const double w = c.width();
    cairo_t* cr = c.cr();
    c.roundedRect(w * 0.04, w * 0.04, w * 0.92, w * 0.92, w * 0.2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, w);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.36, 0.78);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.07, 0.13, 0.36);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cameraBody(c, w / 2, w * 0.53, w * 0.62, w * 0.4, kWhite, std::max(w * 0.06, 1.0));
    c.fillCircle(w * 0.7, w * 0.42, w * 0.035, kYellow);
}

// The strip launcher: a dark bar with a photo button and a video button side by side.
void stripLauncherIcon(const Canvas& c) {
    // The floor of 0.5 points keeps the outlines at least one pixel wide: at 16 pixels, w is 8,
    // which would give 0.32 without it.
    const double w = c.width();
    cairo_t* cr = c.cr();
    c.roundedRect(w * 0.04, w * 0.22, w * 0.92, w * 0.56, w * 0.12);
    c.setColor({0.11, 0.11, 0.12});
    cairo_fill(cr);
    const double line = std::max(w * 0.04, 0.5);
    for (double x : {w * 0.1, w * 0.52}) {
        c.roundedRect(x, w * 0.3, w * 0.38, w * 0.4, w * 0.07);
        c.setColor({0.26, 0.26, 0.28});
        cairo_fill(cr);
    }
    cameraBody(c, w * 0.29, w * 0.51, w * 0.24, w * 0.16, kWhite, line);
    c.roundedRect(w * 0.6, w * 0.43, w * 0.15, w * 0.14, w * 0.02);
    cairo_move_to(cr, w * 0.75, w * 0.48);
    cairo_line_to(cr, w * 0.83, w * 0.44);
    cairo_line_to(cr, w * 0.83, w * 0.56);
    cairo_line_to(cr, w * 0.75, w * 0.52);
    c.setColor(kWhite);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// The round launcher: its lock-screen picture, filling the canvas.
void roundLauncherIcon(const Canvas& c) {
    const double w = c.width();
    c.fillCircle(w / 2, w / 2, w * 0.46, withAlpha(kBlack, 0.85));
    cameraBody(c, w / 2, w * 0.53, w * 0.5, w * 0.33, kWhite, std::max(w * 0.04, 0.5));
}

namespace {

// The guide picture: a phone's lock screen with the round widget under the clock.
void lockScreenGuide(const Canvas& c) {
    // The phone is 0.45 of the width and twice as tall, centred on the canvas: on 300 x 300, it is
    // 135 x 270 at (82.5, 15). fill_preserve keeps the outline path so the same shape can then be
    // stroked in black.
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double pw = w * 0.45;
    const double ph = pw * 2.0;
    const double px = (w - pw) / 2;
    const double py = (c.height() - ph) / 2;
    c.roundedRect(px, py, pw, ph, 18);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, py, 0, py + ph);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.18, 0.32, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.28, 0.55);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    c.setColor(kBlack);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    c.centredText("9:41", w / 2, py + ph * 0.2, font(30), kWhite);
    const double wy = py + ph * 0.34;
    c.fillCircle(w / 2, wy, 17, withAlpha(kBlack, 0.55));
    cameraBody(c, w / 2, wy + 1, 18, 12, kWhite, 1.6);
    c.strokeCircle(w / 2, wy, 22, 2.5, kOrange);
}

// Draws an icon made for a 44-point box (or the box's own size) into a box of the page, as vectors.
void inset(const Canvas& page, double x, double y, double w, double h, Color background,
           const std::function<void(const Canvas&)>& icon) {
    // save and restore undo the translate and scale, so the page's own drawing after this is
    // unaffected. After scaling by w / 44, the icon sees a borrowed canvas 44 points wide. Its
    // height is kept in the box's proportion: a 140 x 140 box gives a factor of about 3.18 and a
    // 44 x 44 canvas.
    cairo_t* cr = page.cr();
    cairo_save(cr);
    page.roundedRect(x, y, w, h, 8);
    page.setColor(background);
    cairo_fill(cr);
    cairo_translate(cr, x, y);
    const double k = w / 44;
    cairo_scale(cr, k, k);
    icon(Canvas(cr, 44, 44 * h / w));
    cairo_restore(cr);
}

}  // namespace

// The page is painted white, and then y is advanced past each heading and row as it is drawn. The
// returned height comes from the same walk, so measuring and drawing always agree.
double helpPage(const Canvas& c, bool english) {
    cairo_set_source_rgb(c.cr(), 1, 1, 1);
    cairo_paint(c.cr());
    const double w = c.width();
    double y = 20;
    y += c.paragraph(english ? "How to use" : "使い方", 20, y, w - 40, font(26), kBlack) + 16;
    struct Item {
        std::string en, ja;
        std::function<void(const Canvas&)> icon;
    };
    const Item controls[] = {
        {"Shutter: tap to take a photo without stopping the preview. Hold it to take a burst when burst is on in Settings.",
         "シャッター：プレビューを止めずに撮影します。設定で連写をオンにすると、長押しで連写します。",
         [](const Canvas& k) { shutterPhoto(k, false); }},
        {"Record: tap to start a video, tap again to stop and save it.",
         "録画：タップで録画を開始し、もう一度タップで停止して保存します。",
         [](const Canvas& k) { shutterVideo(k, false); }},
        {"Volume buttons work as a shutter too.", "音量ボタンでもシャッターを切れます。",
         [](const Canvas& k) { shutterPhoto(k, false); }},
        {"Mode: switch between photo and video.", "モード：写真とビデオを切り替えます。",
         [](const Canvas& k) { posiChange(k); }},
        {"Camera: switch between the back and the front camera.", "カメラ：背面と前面のカメラを切り替えます。",
         [](const Canvas& k) { cameraChange(k); }},
        {"Light: turn the torch on or off.", "ライト：ライトをオン・オフします。",
         [](const Canvas& k) { flash(k, true); }},
        {"Self-timer: take the photo 3 or 10 seconds later.", "セルフタイマー：3秒後または10秒後に撮影します。",
         [](const Canvas& k) { selfTimer(k, "3", kWhite); }},
        {"AE lock: keep the brightness and adjust it with the bar.", "AEロック：明るさを固定し、バーで調整します。",
         [](const Canvas& k) { aeLock(k, true); }},
        {"Focus: tap the picture to focus there. Move the phone to go back to automatic focus.",
         "フォーカス：画面をタップするとその場所にピントを合わせます。スマホを動かすと自動に戻ります。",
         [](const Canvas& k) { focusSquare(k, kOrange, 3, true); }},
        {"Zoom: pinch the picture, drag the slider or hold + and -.", "ズーム：ピンチ、スライダー、または＋／−の長押しで操作します。",
         [](const Canvas& k) { thumb(k, kWhite); }},
    };
    const Item settings[] = {
        {"Location: photos and videos carry where they were taken.", "位置情報：写真とビデオに撮影場所を記録します。",
         [](const Canvas& k) { focusSquare(k, kWhite, 2, false); }},
        {"Grid: lines over the preview help you keep the horizon straight.", "グリッド：プレビューに線を表示し、水平を合わせやすくします。",
         grid},
        {"Date: the date and time are printed in the corner of each photo.", "日付：写真の隅に撮影日時を写し込みます。",
         [](const Canvas& k) { k.centredText("12:30", 22, 22, font(11), kYellow); }},
        {"Selfie mirror: front-camera photos are saved as you saw them.", "自撮り反転：前面カメラの写真を見たままの向きで保存します。",
         [](const Canvas& k) { cameraChange(k); }},
        {"Burst: hold the shutter to keep taking photos.", "連写：シャッターを長押しすると撮り続けます。",
         [](const Canvas& k) { shutterPhoto(k, true); }},
        {"Stabilization: steadier videos, with a slightly narrower picture.", "手ぶれ補正：ビデオのぶれを抑えます。画角が少し狭くなります。",
         [](const Canvas& k) { shutterVideo(k, true); }},
        {"Lens: let the camera switch lenses by zoom, or keep the one you chose.", "レンズ：ズームに合わせて自動で切り替えるか、選んだレンズに固定します。",
         gear},
    };
    // Each row is an icon box at x 20 with its text to the right. The row takes 44 points or the
    // text's height, whichever is taller, plus a 22-point gap.
    auto list = [&](const Item* first, const Item* last) {
        for (const Item* item = first; item != last; ++item) {
            inset(c, 20, y, 44, 44, {0.15, 0.15, 0.17}, item->icon);
            const double th = c.paragraph(english ? item->en : item->ja, 76, y + 2, w - 96, font(15), kGrey);
            y += std::max(44.0, th) + 22;
        }
    };
    list(std::begin(controls), std::end(controls));
    y += 12;
    y += c.paragraph(english ? "Settings" : "設定", 20, y, w - 40, font(24), kBlack) + 16;
    list(std::begin(settings), std::end(settings));
    // The end stays clear of a notched phone's home indicator.
    return std::ceil(y + 34);
}

namespace {

// As tall as its text: laid out once on a canvas that keeps nothing, to measure it.
double helpPageHeight(bool english) { return helpPage(Canvas(kHelpWidth, 1), english); }

// One tutorial page's heading and body text, in one language.
struct TutorialText {
    std::string title, body;
};

// A tutorial page: light, so that the start button and the page dots below read on it.
void tutorialPage(const Canvas& c, int page, const TutorialText& text) {
    cairo_t* cr = c.cr();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.height());
    cairo_pattern_add_color_stop_rgb(p, 0, 0.93, 0.95, 0.99);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 1, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    const double w = c.width();
    c.paragraph(text.title, 24, 70, w - 48, font(28), kBlack, true);
    const double cy = c.height() * 0.42;
    const Color dark{0.12, 0.13, 0.16};
    if (page == 0) {
        inset(c, w / 2 - 70, cy - 70, 140, 140, dark,
              [](const Canvas& k) { cameraBody(k, 22, 23, 28, 19, kWhite, 2); });
    } else if (page == 1) {
        inset(c, w / 2 - 70, cy - 70, 140, 140, dark, [](const Canvas& k) { shutterPhoto(k, false); });
    } else {
        inset(c, w / 2 - 70, cy - 70, 140, 140, dark, gear);
    }
    c.paragraph(text.body, 32, c.height() * 0.62, w - 64, font(17), kGrey, true);
}

// Indexed as [language][page]: row 0 holds English and row 1 Japanese, in the page order
// tutorialPage expects.
const TutorialText kTutorial[2][3] = {
    {{"A quiet camera", "Photos are taken from the running preview, so the picture never freezes."},
     {"Photo and video", "Tap the shutter for a photo, or switch the mode and record a video. The volume buttons work too."},
     {"Make it yours", "Grid, date stamp, location and burst shooting are waiting in Settings."}},
    {{"静かなカメラ", "プレビューを止めずに撮影するので、画面が固まりません。"},
     {"写真とビデオ", "シャッターをタップして写真を、モードを切り替えてビデオを撮影できます。音量ボタンも使えます。"},
     {"自分好みに", "グリッド、日付の写し込み、位置情報、連写は設定から選べます。"}},
};

}  // namespace

std::vector<Picture> allPictures() {
    std::vector<Picture> p = {
        {"MoxeltaFlushOn03.png", 46, 36, [](const Canvas& c) { flash(c, true); }},
        {"MoxeltaFlush03.png", 46, 36, [](const Canvas& c) { flash(c, false); }},
        {"TarvoSelfOff01.png", 57, 36, [](const Canvas& c) { selfTimer(c, "OFF", kWhite); }},
        {"TarvoSelf302.png", 57, 36, [](const Canvas& c) { selfTimer(c, "3", kYellow); }},
        {"TarvoSelf1001.png", 57, 36, [](const Canvas& c) { selfTimer(c, "10", kYellow); }},
        {"MoxeltaShutterOn02.png", 71, 71, [](const Canvas& c) { shutterVideo(c, true); }},
        {"TarvoVideoOff01.png", 71, 71, [](const Canvas& c) { shutterVideo(c, false); }},
        {"MoxeltaPhotoOff02.png", 71, 71, [](const Canvas& c) { shutterPhoto(c, false); }},
        {"MoxeltaShutterSelf01.png", 71, 71, [](const Canvas& c) { shutterPhoto(c, true); }},
        {"TarvoAeLockOff03.png", 44, 44, [](const Canvas& c) { aeLock(c, false); }},
        {"TarvoAeLockOn03.png", 44, 44, [](const Canvas& c) { aeLock(c, true); }},
        {"TarvoPosiChange02.png", 44, 44, posiChange},
        {"MoxeltaCameraChange02.png", 68, 36, cameraChange},
        {"TarvoSetting04.png", 46, 37, gear},
        {"ManualManuOff03.png", 44, 44, [](const Canvas& c) { sectionButton(c, "M", false); }},
        {"ManualManuOn03.png", 44, 44, [](const Canvas& c) { sectionButton(c, "M", true); }},
        {"ManualAeOff04.png", 44, 44, [](const Canvas& c) { sectionButton(c, "AE", false); }},
        {"ManualAeOn04.png", 44, 44, [](const Canvas& c) { sectionButton(c, "AE", true); }},
        {"ManualWbOff04.png", 44, 44, [](const Canvas& c) { sectionButton(c, "WB", false); }},
        {"ManualWbOn04.png", 44, 44, [](const Canvas& c) { sectionButton(c, "WB", true); }},
        {"ManualAfOff04.png", 44, 44, [](const Canvas& c) { sectionButton(c, "AF", false); }},
        {"ManualAfOn04.png", 44, 44, [](const Canvas& c) { sectionButton(c, "AF", true); }},
        {"ManualLockOff01.png", 35, 35, [](const Canvas& c) { padlock(c, false); }},
        {"ManualLockOn01.png", 35, 35, [](const Canvas& c) { padlock(c, true); }},
        {"ManualPosi01.png", 24, 24, [](const Canvas& c) { thumb(c, kWhite); }},
        {"ManualPosiUp03.png", 24, 24, [](const Canvas& c) { thumb(c, kYellow); }},
        {"ManualCenter02.png", 10, 50,
         [](const Canvas& c) {
             c.roundedRect(4, 8, 2, 34, 1);
             c.setColor(kYellow);
             cairo_fill(c.cr());
         }},
        {"TarvoZoomBar02.png", 177, 21, [](const Canvas& c) { barWithTicks(c, 10); }},
        {"TarvoZoomPoint03.png", 28, 28, [](const Canvas& c) { thumb(c, kWhite); }},
        {"MoxeltaZoomClear01.png", 9, 4, [](const Canvas&) {}},
        {"TarvoExpBar02.png", 245, 30, exposureBar},
        {"TarvoExpPoint02.png", 26, 26,
         [](const Canvas& c) {
             thumb(c, withAlpha(kBlack, 0.6));
             sun(c, 13, 13, 4.5, kYellow);
         }},
        {"zoomClear@2x.png", 9, 4, [](const Canvas&) {}},
        {"control8@2x.png", 375, 80, operationBar},
        {"control10X@2x.png", 375, 174, operationBar},
        {"TarvoGrid01.png", 360, 640, grid},
        {"MoxeltaFocus03.png", 110, 110, [](const Canvas& c) { focusSquare(c, kYellow, 1.5, false); }},
        {"MoxeltaFocusClear02.png", 110, 110,
         [](const Canvas& c) { focusSquare(c, withAlpha(kWhite, 0.5), 1, false); }},
        {"MoxeltaFocusLock02.png", 110, 110, [](const Canvas& c) { focusSquare(c, kOrange, 2.5, true); }},
        {"TarvoPlay02.png", 90, 90, play},
        {"Tarvo3DMenuC02", 35, 35, [](const Canvas& c) { menuIcon(c, 'C'); }},
        {"Tarvo3DMenuV02", 35, 35, [](const Canvas& c) { menuIcon(c, 'V'); }},
        {"Tarvo3DMenuS02", 35, 35, [](const Canvas& c) { menuIcon(c, 'S'); }},
        {"LockImage", 60, 60, lockImage},
        {"iOS16Lockglance01.png", 300, 300, lockScreenGuide},
        {"TarvoHelpE05.png", kHelpWidth, helpPageHeight(true), [](const Canvas& c) { helpPage(c, true); }},
        {"TarvoHelpJ11.png", kHelpWidth, helpPageHeight(false), [](const Canvas& c) { helpPage(c, false); }},
    };
    // Indexed like kTutorial, so that each name is paired with the text of the same language and
    // page.
    const char* tutorialNames[2][3] = {
        {"TarvoInit2HD3en05.png", "TarvoInit2HD5en06.png", "TarvoInit2HD4en05.png"},
        {"TarvoInit2HD3jp05.png", "TarvoInit2HD5jp04.png", "TarvoInit2HD4jp05.png"},
    };
    for (int lang = 0; lang < 2; ++lang) {
        for (int page = 0; page < 3; ++page) {
            // The lambda captures lang and page by value, so each picture keeps its own indices
            // after the loop ends.
            p.push_back({tutorialNames[lang][page], 375, 667,
                         [lang, page](const Canvas& c) { tutorialPage(c, page, kTutorial[lang][page]); }});
        }
    }
    return p;
}

}  // namespace artwork
