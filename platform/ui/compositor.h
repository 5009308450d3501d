#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/media/image.h"
#include "platform/ui/color.h"
#include "platform/ui/status_bar.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class View;
class Window;

// A rectangle of window pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Keeps a window's picture and redraws only what changed since the last update: a view whose
// place, appearance or content changed, one that came or went, the status bar when its text did.
// A live view (a camera's picture) is redrawn alone between two kept layers, what lies below it
// and what lies above it (controls, labels, the focus square), so a new camera frame costs a copy
// of the layer below, the picture itself and a blend of the layer above, over its area only.
// Nothing is allocated for a frame once the buffers exist.
class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Brings the picture up to date (screenSize x scale pixels, BGRA) and returns it.
    const media::Image& update(const Window& window);
    const media::Image& picture() const { return frame_.image; }
    // What the last update redrew, as disjoint rectangles.
    const std::vector<PixelRect>& changed() const { return changed_; }

private:
    // What a view looked like when last drawn: a change of any of it redraws its area.
    struct Record {
        core::Rect area;  // window pixels, cut to the clips of its ancestors
        double alpha = 1;
        Color background, border;
        double cornerRadius = 0, borderWidth = 0;
        bool clips = false;
        std::array<double, 6> placement{};  // bounds to window pixels: scale, rotation, offset
        std::uint64_t content = 0;
        std::size_t order = 0;  // place in drawing order
        friend bool operator==(const Record&, const Record&) = default;
    };
    struct Canvas {
        media::Image image;
        std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface{nullptr, nullptr};
        void resize(int width, int height);
    };
    struct Live {
        const View* view = nullptr;
        std::uint64_t serial = 0;
        std::uint64_t key = 0;
        core::Rect area;
        bool splittable = false;
    };

    Canvas frame_, below_, above_;
    std::unordered_map<std::uint64_t, Record> records_, nextRecords_;
    std::optional<Live> live_;
    std::optional<StatusBarContent> statusBar_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Dark;
    std::vector<PixelRect> changed_;
};

}  // namespace ui
