#include "widgets/today/TodayViewController.h"

#include "app/shared/LaunchMode.h"
#include "app/shared/Localization.h"

namespace {

constexpr double kMargin = 6;
constexpr ui::Color kStripColor = ui::Color::rgb(0.11, 0.11, 0.12);
constexpr ui::Color kButtonColor = ui::Color::rgb(0.26, 0.26, 0.28);
constexpr ui::Color kNoticeColor = ui::Color::rgb(0.45, 0.08, 0.06, 0.85);

std::shared_ptr<ui::Button> makeButton(const char* identifier, const char* titleKey) {
    auto button = std::make_shared<ui::Button>();
    button->setIdentifier(identifier);
    button->setTitle(app::localized(titleKey));
    button->setBackgroundColor(kButtonColor);
    button->setCornerRadius(10);
    return button;
}

}  // namespace

TodayViewController::TodayViewController(std::shared_ptr<sys::UrlOpener> opener) : opener_(std::move(opener)) {}

// The interface: two buttons side by side filling the strip.
void TodayViewController::loadView() {
    ui::ViewController::loadView();
    const auto& root = view();
    root->setBackgroundColor(kStripColor);
    const ui::Size size = root->bounds().size;
    const double half = size.width / 2;
    auto photo = makeButton("photobtn", "3DMenu_Photo");
    photo->setFrame({kMargin, kMargin, half - 1.5 * kMargin, size.height - 2 * kMargin});
    auto video = makeButton("videobtn", "3DMenu_Video");
    video->setFrame({half + kMargin / 2, kMargin, half - 1.5 * kMargin, size.height - 2 * kMargin});
    std::weak_ptr<TodayViewController> self = std::static_pointer_cast<TodayViewController>(shared_from_this());
    photo->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control& sender) {
        if (auto s = self.lock()) s->StartCameraHD(sender);
    });
    video->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control& sender) {
        if (auto s = self.lock()) s->StartVideoHD(sender);
    });
    root->addSubview(photo);
    root->addSubview(video);
    // Over the buttons, so it is read, but letting taps through to them for another try.
    auto notice = std::make_shared<ui::Label>(root->bounds());
    notice->setIdentifier("modeNotice");
    notice->setText(app::localized("Widget_ModeNotHandedOver"));
    notice->setFont(ui::Font::system(12));
    notice->setTextColor(ui::Color::whiteColor());
    notice->setTextAlignment(ui::TextAlignment::Center);
    notice->setNumberOfLines(0);
    notice->setBackgroundColor(kNoticeColor);
    notice->setHidden(true);
    root->addSubview(notice);
    photobtn_ = photo;
    videobtn_ = video;
    modeNotice_ = notice;
}

void TodayViewController::viewDidLoad() { preferredContentSize_ = {0, kStripHeight}; }

void TodayViewController::widgetPerformUpdateWithCompletionHandler(
    const std::function<void(NCUpdateResult)>& completionHandler) {
    preferredContentSize_ = {0, kStripHeight};
    if (completionHandler) completionHandler(NCUpdateResult::NewData);
}

void TodayViewController::StartCameraHD(ui::Control&) { launchWithMode(kLaunchModePhoto); }

void TodayViewController::StartVideoHD(ui::Control&) { launchWithMode(kLaunchModeVideo); }

// The mode goes in first: the application reads it when it comes up through the URL. One that
// does not get there is said in the strip; the application still comes up, in its last mode.
void TodayViewController::launchWithMode(std::string_view mode) {
    const bool handedOver = writeLaunchMode(*appGroupDefaults(), mode);
    if (const auto notice = modeNotice()) notice->setHidden(handedOver);
    if (opener_) opener_->open(kAppUrl);
}
