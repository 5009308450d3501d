#pragma once

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

// Shows a picture. Touches are off by default.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, Image image = {});
    std::string className() const override { return "ImageView"; }

    const Image& image() const { return image_; }
    void setImage(Image img) {
        image_ = std::move(img);
        setNeedsDisplay();
    }
    // ui::imageNamed(name); an unknown name leaves the view without picture.
    void setImageNamed(const std::string& name);
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode m) {
        mode_ = m;
        setNeedsDisplay();
    }

    void draw(cairo_t* cr, Rect bounds) override;
    void describe(nlohmann::json& out) const override;

private:
    Image image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
};

// Draws `img` into `rect` the way `mode` says (stretchable pictures keep their caps in
// ScaleToFill). Shared by image views, buttons and sliders.
void drawImage(cairo_t* cr, const Image& img, Rect rect, ContentMode mode, double alpha = 1);

}  // namespace ui
