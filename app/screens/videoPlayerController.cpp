#include "app/screens/videoPlayerController.h"

#include "app/screens/PlayerTimeText.h"
#include "app/shared/Localization.h"

namespace screens {

namespace {

constexpr double kBarHeight = 64;
constexpr double kTimeWidth = 56;

std::shared_ptr<ui::Label> timeLabel(ui::Rect frame, const std::string& id, ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setIdentifier(id);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font{"System", 13});
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

videoPlayerController::videoPlayerController(std::unique_ptr<media::MoviePlayer> player)
    : player_(std::move(player)), endHandler_(std::make_shared<std::function<void()>>()) {}

videoPlayerController::~videoPlayerController() {
    if (player_) {
        player_->onFrame = nullptr;
        player_->onEnd = nullptr;
    }
}

void videoPlayerController::viewDidLoad() {
    const auto& root = view();
    root->setIdentifier("videoPlayerController");
    root->setBackgroundColor(ui::Color::black());
    const ui::Rect b = root->bounds();
    picture_ = std::make_shared<ui::ImageView>(b);
    picture_->setIdentifier("playerPicture");
    picture_->setContentMode(ui::ContentMode::AspectFit);
    root->addSubview(picture_);

    done_ = std::make_shared<ui::Button>(ui::Rect{8, 24, 64, 36});
    done_->setIdentifier("playerDone");
    done_->setTitle(app::localized("Player_Done"));
    done_->setTitleColor(ui::Color::whiteColor());
    done_->setBackgroundColor(ui::Color::white(0.2, 0.6));
    done_->setCornerRadius(8);
    done_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnDone(); });
    root->addSubview(done_);

    const double barTop = b.height() - kBarHeight;
    auto bar = std::make_shared<ui::View>(ui::Rect{0, barTop, b.width(), kBarHeight});
    bar->setBackgroundColor(ui::Color::white(0.1, 0.7));
    root->addSubview(bar);
    playPause_ = std::make_shared<ui::Button>(ui::Rect{8, 10, 44, 44});
    playPause_->setIdentifier("playerPlayPause");
    playPause_->setTitleColor(ui::Color::whiteColor());
    playPause_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (player_->isPlaying()) pause();
        else play();
    });
    bar->addSubview(playPause_);
    elapsed_ = timeLabel({56, 10, kTimeWidth, 44}, "playerElapsed", ui::TextAlignment::Center);
    bar->addSubview(elapsed_);
    remaining_ = timeLabel({b.width() - kTimeWidth - 8, 10, kTimeWidth, 44}, "playerRemaining",
                           ui::TextAlignment::Center);
    bar->addSubview(remaining_);
    const double sliderX = 56 + kTimeWidth + 4;
    position_ = std::make_shared<ui::Slider>(ui::Rect{sliderX, 10, b.width() - sliderX - kTimeWidth - 12, 44});
    position_->setIdentifier("playerPosition");
    position_->setMinimumValue(0);
    position_->setMaximumValue(std::max(0.001, player_->duration()));
    position_->addAction(ui::ControlEvent::ValueChanged, [this](ui::Control&) { seekTo(position_->value()); });
    bar->addSubview(position_);

    player_->onFrame = [this](const media::Image& image, double time) { showFrame(image, time); };
    player_->onEnd = [handler = endHandler_, this] {
        updateControls(player_->duration());
        if (*handler) (*handler)();
    };
    updateControls(0);
}

void videoPlayerController::play() {
    player_->play();
    updateControls(player_->currentTime());
}

void videoPlayerController::pause() {
    player_->pause();
    updateControls(player_->currentTime());
}

void videoPlayerController::seekTo(double seconds) {
    player_->seek(seconds);
    updateControls(player_->currentTime());
}

core::ObserverToken videoPlayerController::observeEnd(std::function<void()> handler) {
    *endHandler_ = std::move(handler);
    return core::ObserverToken([weak = std::weak_ptr<std::function<void()>>(endHandler_)] {
        if (auto h = weak.lock()) *h = nullptr;
    });
}

void videoPlayerController::showFrame(const media::Image& image, double time) {
    if (picture_) picture_->setImage(ui::Image::fromMedia(image));
    updateControls(time);
}

void videoPlayerController::updateControls(double time) {
    if (!position_) return;
    if (!position_->isTracking()) position_->setValue(time);
    elapsed_->setText(playerTimeText(time));
    remaining_->setText(playerTimeText(player_->duration() - time, true));
    playPause_->setTitle(player_->isPlaying() ? "II" : "▶");
}

void videoPlayerController::actBtnDone() {
    player_->pause();
    dismiss(true);
}

}  // namespace screens
