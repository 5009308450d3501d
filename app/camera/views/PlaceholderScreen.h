#pragma once

#include <string>

#include "platform/ui/view_controller.h"

namespace camera {

// Stands in for the settings screen or the tutorial when the camera screen runs without them (its
// services give no factory, as in its own tests): a black page with its name and a close button
// ("placeholderClose") that dismisses it, so that the presentations and the hand-back still run.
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
