/*
 * Builds the full-screen movie player in code and keeps its controls in step with the player.
 * loadView makes a root view whose layout hook calls layOut through a weak reference, and
 * viewDidLoad builds the picture, the Done button and a bottom bar with play/pause, two time
 * labels and a slider, then hooks up the player's frame and end callbacks. Every change of
 * playback (play, pause, seek, a new frame, the end) finishes in updateControls, which reads the
 * player again. The end handler lives in a shared function box, so observeEnd's token can clear it
 * without reaching the controller.
 */
#include "app/screens/videoPlayerController.h"

#include "app/screens/PlayerTimeText.h"
#include "app/shared/Localization.h"

namespace screens {

namespace {

// layOut puts the bar this far above the bottom edge, across the full width.
constexpr double kBarHeight = 64;
// Width of both time labels; layOut also uses it to place and size the slider between them.
constexpr double kTimeWidth = 56;

// A white 13-point label; an empty frame is allowed when layOut sets the real one later, as for
// the remaining-time label.
std::shared_ptr<ui::Label> timeLabel(ui::Rect frame, const std::string& id, ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setIdentifier(id);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font{"System", 13});
    label->setTextAlignment(alignment);
    return label;
}

// The player's screen: its parts are placed again whenever its size changes (a turned screen).
class PlayerView : public ui::View {
public:
    using ui::View::View;
    // Empty until loadView sets it, so a layout pass before that does nothing.
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
};

}  // namespace

videoPlayerController::videoPlayerController(std::unique_ptr<media::MoviePlayer> player)
    : player_(std::move(player)), endHandler_(std::make_shared<std::function<void()>>()) {}

// The player's callbacks capture this, so they are cleared before the controller goes; a null
// player is skipped.
videoPlayerController::~videoPlayerController() {
    if (player_) {
        player_->onFrame = nullptr;
        player_->onEnd = nullptr;
    }
}

void videoPlayerController::loadView() {
    auto root = std::make_shared<PlayerView>(ui::Rect{{0, 0}, defaultViewSize()});
    // The view holds only a weak reference, so it does not keep the controller alive; once the
    // controller is gone, layout does nothing.
    root->onLayout = [weak = weak_from_this()] {
        if (auto self = weak.lock()) std::static_pointer_cast<videoPlayerController>(self)->layOut();
    };
    setView(std::move(root));
}

void videoPlayerController::viewDidLoad() {
    const auto& root = view();
    root->setIdentifier("videoPlayerController");
    root->setBackgroundColor(ui::Color::black());
    picture_ = std::make_shared<ui::ImageView>();
    picture_->setIdentifier("playerPicture");
    picture_->setContentMode(ui::ContentMode::AspectFit);
    root->addSubview(picture_);

    // Done keeps this fixed top-left frame; layOut never moves it.
    done_ = std::make_shared<ui::Button>(ui::Rect{8, 24, 64, 36});
    done_->setIdentifier("playerDone");
    done_->setTitle(app::localized("Player_Done"));
    done_->setTitleColor(ui::Color::whiteColor());
    done_->setBackgroundColor(ui::Color::white(0.2, 0.6));
    done_->setCornerRadius(8);
    done_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnDone(); });
    root->addSubview(done_);

    bar_ = std::make_shared<ui::View>();
    bar_->setBackgroundColor(ui::Color::white(0.1, 0.7));
    root->addSubview(bar_);
    playPause_ = std::make_shared<ui::Button>(ui::Rect{8, 10, 44, 44});
    playPause_->setIdentifier("playerPlayPause");
    playPause_->setTitleColor(ui::Color::whiteColor());
    playPause_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // The choice is made from the player's state at the moment of the tap.
        if (player_->isPlaying()) pause();
        else play();
    });
    bar_->addSubview(playPause_);
    // x 56 is just right of play/pause (8 + 44 + 4); this label's frame is fixed, while the
    // remaining label follows the right edge in layOut.
    elapsed_ = timeLabel({56, 10, kTimeWidth, 44}, "playerElapsed", ui::TextAlignment::Center);
    bar_->addSubview(elapsed_);
    remaining_ = timeLabel({}, "playerRemaining", ui::TextAlignment::Center);
    bar_->addSubview(remaining_);
    position_ = std::make_shared<ui::Slider>();
    position_->setIdentifier("playerPosition");
    position_->setMinimumValue(0);
    // The floor keeps the slider's range from collapsing: a duration of 0 gives a maximum of
    // 0.001.
    position_->setMaximumValue(std::max(0.001, player_->duration()));
    position_->addAction(ui::ControlEvent::ValueChanged, [this](ui::Control&) { seekTo(position_->value()); });
    bar_->addSubview(position_);
    // The first layout that does anything: earlier passes stopped at layOut's guard because
    // position_ did not exist yet.
    layOut();

    player_->onFrame = [this](const media::Image& image, double time) { showFrame(image, time); };
    // The lambda holds the shared box, so a handler set later through observeEnd is still seen.
    // Passing the duration puts the slider at its end and the time left at zero.
    player_->onEnd = [handler = endHandler_, this] {
        updateControls(player_->duration());
        if (*handler) (*handler)();
    };
    updateControls(0);
}

void videoPlayerController::layOut() {
    // Guards layout passes that come before viewDidLoad has built the subviews.
    if (!position_) return;
    const ui::Rect b = view()->bounds();
    picture_->setFrame(b);
    bar_->setFrame({0, b.height() - kBarHeight, b.width(), kBarHeight});
    remaining_->setFrame({b.width() - kTimeWidth - 8, 10, kTimeWidth, 44});
    // On a width of 375: sliderX = 116, the width is 375 − 116 − 56 − 12 = 191, so the slider ends
    // at 307, 4 points before the remaining label starts at 375 − 56 − 8 = 311.
    const double sliderX = 56 + kTimeWidth + 4;
    position_->setFrame({sliderX, 10, b.width() - sliderX - kTimeWidth - 12, 44});
}

void videoPlayerController::play() {
    player_->play();
    // Shows the time the player reports after the call, not a time computed here.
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
    // The token holds only a weak pointer to the box, so ending it after the controller is gone
    // touches nothing.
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
    // While the user drags the slider, playback does not pull it away from the finger.
    if (!position_->isTracking()) position_->setValue(time);
    elapsed_->setText(playerTimeText(time));
    // For example, duration 90 s at time 30 s gives 60 s for the remaining label.
    remaining_->setText(playerTimeText(player_->duration() - time, true));
    // Shows the pause glyph while playing and the play glyph otherwise.
    playPause_->setTitle(player_->isPlaying() ? "II" : "▶");
}

void videoPlayerController::actBtnDone() {
    // Playback is stopped before the screen is dismissed with animation.
    player_->pause();
    dismiss(true);
}

}  // namespace screens
