#pragma once

#include <memory>
#include <string>

#include "platform/capture/preview_layer.h"
#include "platform/capture/preview_picture.h"
#include "platform/capture/session.h"
#include "platform/ui/view.h"

namespace camera {

// The live picture: draws the latest frame of the session into its bounds with the layer's
// gravity. Frames come landscape, as the sensor gives them; in a portrait view they are turned a
// quarter clockwise, as the photos taken in portrait are. Black while no frame has come.
class PreviewView : public ui::View {
public:
    PreviewView(ui::Rect frame, std::shared_ptr<capture::Session> session);

    std::string className() const override { return "PreviewView"; }
    void draw(cairo_t* cr, ui::Rect bounds) override;
    std::optional<std::uint64_t> liveContentKey() const override;

    capture::VideoGravity videoGravity() const { return layer_.videoGravity(); }
    void setVideoGravity(capture::VideoGravity g) {
        layer_.setVideoGravity(g);
        setNeedsDisplay();
    }
    const capture::PreviewLayer& layer() const { return layer_; }
    // Shows the picture mirrored, as a selfie preview is.
    bool isMirrored() const { return layer_.isMirrored(); }
    void setMirrored(bool m) {
        layer_.setMirrored(m);
        setNeedsDisplay();
    }
    // A point of this view to the device's point of interest it shows, and back.
    core::Point captureDevicePointOfInterestForPoint(core::Point point) const {
        return layer_.captureDevicePointOfInterestForPoint(point, bounds());
    }
    core::Point pointForCaptureDevicePointOfInterest(core::Point poi) const {
        return layer_.pointForCaptureDevicePointOfInterest(poi, bounds());
    }

private:
    capture::PreviewLayer layer_;
    capture::PreviewPicture picture_;
};

}  // namespace camera
