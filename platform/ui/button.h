#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace ui {

// A push button with a background picture, a foreground picture and a title per state.
//   auto b = std::make_shared<ui::Button>(ui::Rect(0, 0, 64, 64));
//   b->setBackgroundImage(ui::imageNamed("TarvoVideoOff01.png"));
//   b->addAction(ui::ControlEvent::TouchUpInside, [w = weak_from_this()](ui::Control&) { ... });
// Without a picture for the current state a highlighted button draws darkened and a disabled
// one at 40 % strength. titleLabel() is drawn by the button (its font and alignment are used).
class Button : public Control {
public:
    explicit Button(Rect frame = {});
    std::string className() const override { return "Button"; }

    void setBackgroundImage(Image img, unsigned state = ControlStateNormal);
    void setImage(Image img, unsigned state = ControlStateNormal);
    void setTitle(std::string title, unsigned state = ControlStateNormal);
    void setTitleColor(Color c, unsigned state = ControlStateNormal);
    Image backgroundImage(unsigned state = ControlStateNormal) const;
    Image image(unsigned state = ControlStateNormal) const;
    std::string title(unsigned state = ControlStateNormal) const;
    // Values for the current state (with the fallbacks above).
    Image currentBackgroundImage() const;
    Image currentImage() const;
    std::string currentTitle() const;
    Color currentTitleColor() const;
    Label& titleLabel() { return *titleLabel_; }

    void draw(cairo_t* cr, Rect bounds) override;
    std::uint64_t contentKey() const override { return mixKey(Control::contentKey(), titleLabel_->contentKey()); }
    void describe(nlohmann::json& out) const override;

private:
    template <class T>
    static T pick(const std::map<unsigned, T>& m, unsigned state, const T& fallback);

    std::map<unsigned, Image> backgrounds_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
