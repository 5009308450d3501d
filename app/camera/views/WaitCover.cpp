/*
 * Builds a black cover of the given frame, alpha and identifier with a large white spinner already
 * turning at its centre, and returns it for the caller to add.
 */
#include "app/camera/views/WaitCover.h"

#include "platform/ui/activity_indicator.h"

namespace camera {

std::shared_ptr<ui::View> makeWaitCover(ui::Rect frame, double alpha, std::string identifier) {
    auto cover = std::make_shared<ui::View>(frame);
    cover->setIdentifier(std::move(identifier));
    cover->setBackgroundColor(ui::Color::black());
    cover->setAlpha(alpha);
    // The spinner's origin sits half its large size up and left of the cover's middle, so the
    // spinner is centred.
    constexpr double kHalf = ui::ActivityIndicatorView::kLargeSize / 2;
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(
        ui::Color::whiteColor(), ui::Point{frame.size.width / 2 - kHalf, frame.size.height / 2 - kHalf});
    spinner->setIdentifier("activityIndicator");
    spinner->startAnimating();
    cover->addSubview(spinner);
    return cover;
}

}  // namespace camera
