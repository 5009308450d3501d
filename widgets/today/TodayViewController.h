#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/system/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

// What an update request found.
enum class NCUpdateResult { NewData, NoData, Failed };

// The launcher strip: a photo and a video button. A tap leaves the wanted capture mode in the app
// group's shared defaults and opens the application's URL, which brings the application up.
class TodayViewController final : public ui::ViewController {
public:
    static constexpr double kStripHeight = 50;

    explicit TodayViewController(std::shared_ptr<sys::UrlOpener> opener);

    void loadView() override;
    void viewDidLoad() override;
    // The host asks before showing the strip again; the height stays at 50 points.
    void widgetPerformUpdateWithCompletionHandler(const std::function<void(NCUpdateResult)>& completionHandler);

    void StartCameraHD(ui::Control& sender);
    void StartVideoHD(ui::Control& sender);

    // Width 0 means the host's width.
    ui::Size preferredContentSize() const { return preferredContentSize_; }
    std::shared_ptr<ui::Button> photobtn() const { return photobtn_.lock(); }
    std::shared_ptr<ui::Button> videobtn() const { return videobtn_.lock(); }
    // Across the strip, touches passing through, while the mode of the last tap could not be handed over.
    std::shared_ptr<ui::Label> modeNotice() const { return modeNotice_.lock(); }

private:
    void launchWithMode(std::string_view mode);

    std::shared_ptr<sys::UrlOpener> opener_;
    std::weak_ptr<ui::Button> photobtn_;
    std::weak_ptr<ui::Button> videobtn_;
    std::weak_ptr<ui::Label> modeNotice_;
    ui::Size preferredContentSize_;
};
