#include "app/camera/views/WaitCover.h"

namespace camera {

std::shared_ptr<ui::View> makeWaitCover(ui::Rect frame, double alpha, std::string identifier) {
    auto cover = std::make_shared<ui::View>(frame);
    cover->setIdentifier(std::move(identifier));
    cover->setBackgroundColor(ui::Color::black());
    cover->setAlpha(alpha);
    constexpr double kMark = 37;  // the size of a large activity mark
    auto mark = std::make_shared<ui::View>(
        ui::Rect{frame.size.width / 2 - kMark / 2, frame.size.height / 2 - kMark / 2, kMark, kMark});
    mark->setIdentifier("activityIndicator");
    mark->setBackgroundColor(ui::Color::whiteColor());
    mark->setCornerRadius(kMark / 2);
    cover->addSubview(mark);
    return cover;
}

}  // namespace camera
