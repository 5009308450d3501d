#pragma once

#include <map>

#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace ui {

// A horizontal slider. Values set from code are clamped and send nothing. A touch that starts on
// the thumb drags it; every change sends ValueChanged while continuous, else one ValueChanged when
// the touch ends if the value changed. The track images are drawn stretched (make them
// stretchable for 3-slice drawing): the minimum track left of the thumb, the maximum track right.
class Slider : public Control {
public:
    explicit Slider(Rect frame = {});
    std::string className() const override { return "Slider"; }

    double value() const { return value_; }
    void setValue(double v);
    double minimumValue() const { return min_; }
    double maximumValue() const { return max_; }
    // Keeps min <= max and the value within them.
    void setMinimumValue(double v);
    void setMaximumValue(double v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }

    void setThumbImage(Image img, unsigned state = ControlStateNormal);
    void setMinimumTrackImage(Image img, unsigned state = ControlStateNormal);
    void setMaximumTrackImage(Image img, unsigned state = ControlStateNormal);
    Image thumbImage(unsigned state = ControlStateNormal) const;

    // Where the thumb is drawn for the current value, in own coordinates.
    Rect thumbRect() const;
    // The value a thumb centred at x would stand for.
    double valueForX(double x) const;

    void draw(cairo_t* cr, Rect bounds) override;
    std::uint64_t contentKey() const override;
    void describe(nlohmann::json& out) const override;

protected:
    bool beginTracking(Point p) override;
    void continueTracking(Point p) override;
    void endTracking(Point p) override;
    void cancelTracking() override;

private:
    Size thumbSize() const;
    Image stateImage(const std::map<unsigned, Image>& m) const;

    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = true;
    double grabOffset_ = 0;
    double valueAtTouchDown_ = 0;
    std::map<unsigned, Image> thumbs_;
    std::map<unsigned, Image> minTracks_;
    std::map<unsigned, Image> maxTracks_;
};

// An on/off switch (51 x 31 points). setOn from code sends nothing; a tap flips it and sends
// ValueChanged.
class Switch : public Control {
public:
    explicit Switch(Rect frame = {});
    std::string className() const override { return "Switch"; }
    bool isOn() const { return on_; }
    void setOn(bool on) { on_ = on; }
    Color onTintColor = Color::rgb(0.20, 0.78, 0.35);

    void draw(cairo_t* cr, Rect bounds) override;
    std::uint64_t contentKey() const override;
    void describe(nlohmann::json& out) const override;

protected:
    void endTracking(Point p) override;

private:
    bool on_ = false;
};

}  // namespace ui
