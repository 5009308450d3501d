#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/run_loop.h"
#include "platform/system/application.h"

// The MenuProc a home-screen quick action stores: "ITEM_1" 1, "ITEM_2" 2, "ITEM_3" 3, exact case;
// nothing for any other type.
std::optional<std::int64_t> menuProcForShortcutType(std::string_view type);

// The application's delegate: starts the shared services at launch, keeps the process going for up
// to 30 s in the background, accepts the URL scheme and records quick actions for the camera screen.
// It must not outlive the application it was made for.
class AppDelegate final : public sys::ApplicationDelegate {
public:
    static constexpr double kBackgroundKeepSeconds = 30.0;

    // `configureServices` starts the analytics and remote-configuration core, once, at launch.
    explicit AppDelegate(sys::Application& application, std::function<void()> configureServices = {});
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    bool didFinishLaunchingWithOptions() override;
    void applicationWillResignActive() override {}
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override {}
    void applicationWillTerminate() override {}
    bool openURL(const std::string& url) override;
    void performActionForShortcutItem(const std::string& type, std::function<void(bool)> completionHandler) override;
    unsigned supportedInterfaceOrientationsForWindow() override;

    // The open background task, kInvalidBackgroundTask when none.
    sys::BackgroundTaskId bgTask() const { return bgTask_; }

private:
    // Ends the task if it is still the open one; a timer or handler of an older task finds a newer
    // task in bgTask_ and leaves it alone.
    void endBgTask(sys::BackgroundTaskId id);

    sys::Application& application_;
    std::function<void()> configureServices_;
    sys::BackgroundTaskId bgTask_ = sys::kInvalidBackgroundTask;
    core::DelayedTask bgTaskTimer_;
};
