/*
 * Builds the status bar's content from the clock and the battery, and draws a given content into a
 * bar rectangle with Cairo and the text helpers. Content and drawing are separate, so content can
 * be compared before redrawing.
 */
#include "platform/ui/status_bar.h"

#include <cairo.h>

#include <chrono>
#include <ctime>

#include "platform/core/run_loop.h"
#include "platform/system/battery.h"
#include "platform/ui/text.h"

namespace ui {

StatusBarContent currentStatusBarContent() {
    // Uses the main loop's clock when there is a main loop, otherwise the system clock.
    core::RunLoop* loop = core::RunLoop::main();
    const auto now = loop ? loop->clock().wallNow() : std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The buffer holds the longest result, "23:59", and its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    return {text, sys::batteryPercent()};
}

void drawStatusBar(cairo_t* cr, core::Rect bar, const StatusBarContent& content, StatusBarStyle style) {
    const Color ink = style == StatusBarStyle::Light ? Color::whiteColor() : Color::black();
    // The side margins are 8% of the bar's width, and the time takes the left third.
    const double side = bar.width() * 0.08;
    const TextStyle timeStyle{Font::bold(15), ink, TextAlignment::Left, 1};
    drawText(cr, content.time, timeStyle, {bar.minX() + side, bar.minY(), bar.width() / 3, bar.height()});
    if (!content.batteryPercent) return;
    // Example: at 50 % the fill is (24 - 4) * 0.5 = 10 points wide; at 20 % or below it turns red.
    const double level = *content.batteryPercent / 100.0;
    // Battery outline with its terminal, filled to the level.
    const double w = 24, h = 11.5;
    const double x = bar.maxX() - side - w, y = bar.midY() - h / 2;
    cairo_save(cr);
    cairo_set_source_rgba(cr, ink.r, ink.g, ink.b, 0.4);
    cairo_set_line_width(cr, 1);
    // The half-point offset centres the 1-point outline on pixel boundaries at scale 1.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + w + 1, y + h / 2 - 2, 1.5, 4);
    cairo_fill(cr);
    const Color fill = level <= 0.2 ? Color::red() : ink;
    cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, 1);
    cairo_rectangle(cr, x + 2, y + 2, (w - 4) * level, h - 4);
    cairo_fill(cr);
    cairo_restore(cr);
    const TextStyle percentStyle{Font::system(12), ink, TextAlignment::Right, 1};
    // The percentage is right-aligned in a 55-point box that ends 5 points left of the battery.
    drawText(cr, std::to_string(*content.batteryPercent) + " %", percentStyle, {x - 60, bar.minY(), 55, bar.height()});
}

}  // namespace ui
