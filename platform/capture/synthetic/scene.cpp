#include "platform/capture/synthetic/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/capture/synthetic/frame_code.h"
#include "platform/capture/synthetic/glyphs.h"
#include "platform/capture/synthetic/pixel_fill.h"

namespace capture {

namespace {

struct Rgb {
    int r, g, b;
};

// The scene's colour after exposure and white balance: one multiply per colour, not per pixel.
struct Palette {
    float kr, kg, kb;
    std::uint32_t operator()(Rgb c) const {
        auto ch = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
        return packBGRA(ch(c.r * kr), ch(c.g * kg), ch(c.b * kb));
    }
};

Rgb mix(Rgb a, Rgb b, int num, int den) {
    return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den, a.b + (b.b - a.b) * num / den};
}

// Background colour of a row: sky to horizon to ground, or a wall and a floor facing the user.
Rgb backgroundAt(int y, int h, Position side) {
    const int horizon = h / 2;
    if (side == Position::Front) {
        return y < horizon * 3 / 2 ? mix(Rgb{205, 185, 160}, Rgb{170, 150, 128}, y, std::max(1, horizon * 3 / 2))
                                   : mix(Rgb{120, 95, 80}, Rgb{90, 70, 60}, y - horizon * 3 / 2,
                                         std::max(1, h - horizon * 3 / 2));
    }
    return y < horizon ? mix(Rgb{80, 130, 205}, Rgb{175, 205, 235}, y, std::max(1, horizon))
                       : mix(Rgb{75, 115, 60}, Rgb{40, 70, 35}, y - horizon, std::max(1, h - horizon));
}

void fillBackgroundRows(media::Image& img, int y0, int y1, Position side, const Palette& pal) {
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        fillRect(img, 0, y, img.width(), 1, pal(backgroundAt(y, img.height(), side)));
}

const char* lensLetters(DeviceType lens, Position side) {
    if (side == Position::Front) return "F";
    switch (lens) {
        case DeviceType::BuiltInUltraWideCamera: return "UW";
        case DeviceType::BuiltInTelephotoCamera: return "T";
        default: return "W";
    }
}

int bottomBandHeight(int h) { return std::max(4, h / 24); }
int topBandHeight(int w) { return frameCodeBandHeight(w) + 7 * std::max(1, w / 320); }

void drawDynamicBands(media::Image& img, const SceneState& s, std::uint64_t index, const Palette& pal) {
    const int w = img.width(), h = img.height();
    const int top = topBandHeight(w), bottom = bottomBandHeight(h);
    fillBackgroundRows(img, 0, top, s.side, pal);
    fillBackgroundRows(img, h - bottom, h, s.side, pal);

    drawFrameCode(img, index);
    const int block = std::max(1, w / 320);
    drawText(img, frameCodeCellSize(w), frameCodeBandHeight(w) + block, block, std::to_string(index),
             packBGRA(255, 255, 255));

    // A marker that crosses the picture every 64 frames shows motion at a glance.
    const int size = bottom * 2 / 3;
    const int x = static_cast<int>((index % 64) * static_cast<std::uint64_t>(std::max(1, w - size)) / 63);
    fillRect(img, x, h - bottom + (bottom - size) / 2, size, size, packBGRA(250, 250, 250));
}

void drawChart(media::Image& img, const SceneState& s, const Palette& pal) {
    const int w = img.width(), h = img.height();
    const double m = s.magnification;
    const int cx = w / 2, cy = h / 2;
    const int unit = std::min(w, h);

    // Rings of a target: their spacing shows the magnification.
    const int ringT = std::max(1, static_cast<int>(unit * 0.006 * m));
    for (int k = 1; k <= 12; ++k) {
        const int r = static_cast<int>(unit * 0.07 * k * m);
        if (r > std::max(w, h)) break;
        strokeRect(img, cx - r, cy - r, 2 * r, 2 * r, ringT, pal(Rgb{235, 235, 235}));
    }

    static const Rgb kBack[6] = {{200, 40, 40}, {40, 170, 60}, {40, 70, 200}, {225, 205, 40}, {40, 190, 200}, {190, 50, 180}};
    static const Rgb kFront[6] = {{230, 180, 150}, {120, 70, 50}, {250, 220, 200}, {60, 40, 30}, {200, 120, 110}, {150, 110, 90}};
    const Rgb* colours = s.side == Position::Front ? kFront : kBack;
    const int pw = static_cast<int>(unit * 0.16 * m), ph = static_cast<int>(unit * 0.12 * m);
    const int gap = static_cast<int>(unit * 0.02 * m);
    const int x0 = cx - (3 * pw + 2 * gap) / 2, y0 = cy - (2 * ph + gap) / 2;
    // Out of focus, each patch bleeds into its surroundings: two halos, half and quarter strength.
    const int halo = static_cast<int>(std::fabs(s.lensPosition - s.focusTarget) * unit * 0.06);
    const Rgb bg = backgroundAt(cy, h, s.side);
    for (int i = 0; i < 6; ++i) {
        const int px = x0 + (i % 3) * (pw + gap), py = y0 + (i / 3) * (ph + gap);
        if (halo > 0) {
            fillRect(img, px - halo, py - halo, pw + 2 * halo, ph + 2 * halo, pal(mix(bg, colours[i], 1, 4)));
            fillRect(img, px - halo / 2, py - halo / 2, pw + halo, ph + halo, pal(mix(bg, colours[i], 1, 2)));
        }
        fillRect(img, px, py, pw, ph, pal(colours[i]));
    }
    // A neutral grey patch in the middle shows the white balance cast plainly.
    const int gs = std::max(2, pw / 2);
    fillRect(img, cx - gs / 2, cy - gs / 2, gs, gs, pal(Rgb{128, 128, 128}));
}

void drawOverlays(media::Image& img, const SceneState& s) {
    const int w = img.width(), h = img.height();
    const int block = std::max(2, w / 160);
    const int top = topBandHeight(w);
    // Lens and zoom, unaffected by exposure so they always read.
    char zoom[16];
    std::snprintf(zoom, sizeof zoom, "x%.1f", s.zoomFactor);
    const std::string label = std::string(lensLetters(s.lens, s.side)) + " " + zoom;
    const int lw = textWidth(block, label);
    fillRect(img, (w - lw) / 2 - block, top + block, lw + 2 * block, 7 * block, packBGRA(0, 0, 0));
    drawText(img, (w - lw) / 2, top + 2 * block, block, label, packBGRA(255, 255, 255));

    // Focus gauge at the right edge: the lens position (white) against the sharp position (green).
    const int gx = w - 3 * block, gy = h / 4, gh = h / 2;
    fillRect(img, gx, gy, block, gh, packBGRA(30, 30, 30));
    const auto tick = [&](float pos, std::uint32_t colour) {
        fillRect(img, gx - block, gy + static_cast<int>((1.0f - pos) * static_cast<float>(gh - block)), 3 * block,
                 block, colour);
    };
    tick(s.focusTarget, packBGRA(40, 220, 40));
    tick(s.lensPosition, packBGRA(255, 255, 255));
    // The focus point: four arms around it, leaving the point itself to the scene; framed while
    // the lens is moving.
    const int fx = static_cast<int>(std::lround(std::clamp(s.focusX, 0.0, 1.0) * w));
    const int fy = static_cast<int>(std::lround(std::clamp(s.focusY, 0.0, 1.0) * h));
    const int gap = 2 * block, arm = 4 * block, t = std::max(1, block / 2 + 1);
    const std::uint32_t mark = packBGRA(255, 210, 0);
    fillRect(img, fx - gap - arm, fy - t / 2, arm, t, mark);
    fillRect(img, fx + gap, fy - t / 2, arm, t, mark);
    fillRect(img, fx - t / 2, fy - gap - arm, t, arm, mark);
    fillRect(img, fx - t / 2, fy + gap, t, arm, mark);
    if (s.adjustingFocus) strokeRect(img, fx - w / 10, fy - w / 10, w / 5, w / 5, block / 2 + 1, packBGRA(255, 210, 0));

    // The torch: a lamp in the top-right corner, brighter with the level.
    if (s.torchLevel > 0) {
        const std::uint8_t v = static_cast<std::uint8_t>(155 + 100 * std::clamp(s.torchLevel, 0.0f, 1.0f));
        fillRect(img, w - 8 * block, top + block, 5 * block, 5 * block, packBGRA(v, v, static_cast<std::uint8_t>(v / 3)));
    }
}

}  // namespace

void SceneRenderer::render(media::Image& img, const SceneState& s, std::uint64_t index, bool sceneUnchanged) const {
    if (img.empty()) return;
    const Palette pal{s.exposureGain * s.castRed, s.exposureGain * s.castGreen, s.exposureGain * s.castBlue};
    if (!sceneUnchanged) {
        fillBackgroundRows(img, 0, img.height(), s.side, pal);
        drawChart(img, s, pal);
        drawOverlays(img, s);
    }
    drawDynamicBands(img, s, index, pal);
}

}  // namespace capture
