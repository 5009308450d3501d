#pragma once

#include <string>

#include "platform/ui/view_controller.h"

namespace camera {

// Stands in for a screen this program does not have yet (the settings screen, the tutorial): a
// black page with its name and a close button ("placeholderClose") that dismisses it, so that the
// camera screen's presentations and its hand-back run as they will with the real screen.
class PlaceholderScreen : public ui::ViewController {
public:
    // `identifier` names the page's view ("settingsPlaceholder"); `title` is shown on it.
    PlaceholderScreen(std::string identifier, std::string title);
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

private:
    std::string identifier_;
    std::string title_;
};

}  // namespace camera
