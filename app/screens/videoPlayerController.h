#pragma once

#include <functional>
#include <memory>

#include "platform/core/notification_center.h"
#include "platform/media/movie_player.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/view_controller.h"

namespace screens {

// The full-screen movie player: the picture, Done, play/pause, a position bar that can be dragged,
// the time played and the time left.
class videoPlayerController : public ui::ViewController {
public:
    explicit videoPlayerController(std::unique_ptr<media::MoviePlayer> player);
    ~videoPlayerController() override;

    void loadView() override;
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    void play();
    void pause();
    // Where the position bar was dragged to.
    void seekTo(double seconds);
    media::MoviePlayer& player() { return *player_; }

    // `handler` runs on the main loop when the movie has played to its end, until the token goes.
    core::ObserverToken observeEnd(std::function<void()> handler);

private:
    void showFrame(const media::Image& image, double time);
    void updateControls(double time);
    void actBtnDone();
    // Places the picture and the bar for the screen's size.
    void layOut();

    std::unique_ptr<media::MoviePlayer> player_;
    std::shared_ptr<std::function<void()>> endHandler_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Button> playPause_;
    std::shared_ptr<ui::Button> done_;
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::Slider> position_;
    std::shared_ptr<ui::Label> elapsed_;
    std::shared_ptr<ui::Label> remaining_;
};

}  // namespace screens
