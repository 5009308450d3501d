#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"

namespace sys {

enum class ApplicationState { Active, Inactive, Background };

// Posted on the application's notification centre after the delegate heard of the change.
inline constexpr const char* kWillResignActive = "ApplicationWillResignActive";
inline constexpr const char* kDidEnterBackground = "ApplicationDidEnterBackground";
inline constexpr const char* kWillEnterForeground = "ApplicationWillEnterForeground";
inline constexpr const char* kDidBecomeActive = "ApplicationDidBecomeActive";
inline constexpr const char* kWillTerminate = "ApplicationWillTerminate";
// Opened again while active (a URL or quick action handed over by a second start): the delegate has
// heard of it, and the application stays in front.
inline constexpr const char* kDidReopen = "ApplicationDidReopen";

using BackgroundTaskId = std::uint64_t;
inline constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

// Interface orientations as a bit mask.
enum InterfaceOrientationMask : unsigned {
    kOrientationMaskPortrait = 1u << 1,
    kOrientationMaskLandscapeLeft = 1u << 4,
    kOrientationMaskLandscapeRight = 1u << 3,
    kOrientationMaskPortraitUpsideDown = 1u << 2,
    kOrientationMaskAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
};

// Held by work that a quit lets finish before the program ends (a movie on its way to the
// library); let go when it is destroyed or released. It may outlive its application.
class [[nodiscard]] QuitHold {
public:
    QuitHold() = default;
    explicit QuitHold(std::shared_ptr<std::size_t> holds);
    QuitHold(QuitHold&&) noexcept = default;
    QuitHold& operator=(QuitHold&& o) noexcept;
    QuitHold(const QuitHold&) = delete;
    QuitHold& operator=(const QuitHold&) = delete;
    ~QuitHold() { release(); }
    void release();

private:
    std::shared_ptr<std::size_t> holds_;
};

// What the application's own code hears of its life. Every call comes on the main loop.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions() { return true; }
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual bool openURL(const std::string& /*url*/) { return false; }
    // `completionHandler` takes whether the action was handled.
    virtual void performActionForShortcutItem(const std::string& /*type*/,
                                              std::function<void(bool)> completionHandler) {
        if (completionHandler) completionHandler(false);
    }
    virtual unsigned supportedInterfaceOrientationsForWindow() { return kOrientationMaskPortrait; }
};

// The running application: its state, the state notifications, background tasks and the hand-over
// of URLs and quick actions to the delegate. Driven on the main loop (by the window, a script or a
// test): resign/background/foreground/active move through the states in order, so asking for
// "background" while active resigns first.
class Application {
public:
    // `backgroundTimeAllowed`: seconds a background task may run before its expiration handler
    // is called.
    Application(core::RunLoop& loop, core::NotificationCenter& center, double backgroundTimeAllowed = 30.0);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    core::RunLoop& loop() const { return loop_; }
    core::NotificationCenter& notificationCenter() const { return center_; }

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    ApplicationState state() const { return state_; }

    // Launch: the delegate's didFinishLaunchingWithOptions, then the application becomes active.
    bool launch();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    // Tells the observers of kDidReopen that a hand-off reached the active application.
    void reopen();

    // Opens a URL of the application's scheme that the system handed over.
    bool handleOpenURL(const std::string& url);
    void handleShortcutItem(const std::string& type, std::function<void(bool)> completionHandler = {});
    unsigned supportedInterfaceOrientations() const;

    // kInvalidBackgroundTask when refused. The expiration handler runs on the main loop once the
    // allowed time has passed with the task still open; the task counts as ended after it.
    BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskId id);
    bool isBackgroundTaskOpen(BackgroundTaskId id) const;
    std::size_t openBackgroundTaskCount() const { return tasks_.size(); }
    // Fault injection: begin refuses every task while set.
    void setRefusesBackgroundTasks(bool refuse) { refuseTasks_ = refuse; }
    // Calls of endBackgroundTask for a task that was not open (already ended, expired, or never
    // begun): each is a fault of the caller's bookkeeping.
    std::size_t staleEndCount() const { return staleEnds_; }

    // Work a quit waits for; held while any hold lives. Main loop only.
    QuitHold holdQuit();
    bool isQuitHeld() const { return *quitHolds_ > 0; }

    // While disabled the screen is not dimmed or locked for lack of touches (a recording runs).
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }

private:
    struct Task {
        std::function<void()> expirationHandler;
        core::DelayedTask expiry;
    };
    void expire(BackgroundTaskId id);
    void notify(void (ApplicationDelegate::*method)(), const char* name);

    core::RunLoop& loop_;
    core::NotificationCenter& center_;
    double backgroundTimeAllowed_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool refuseTasks_ = false;
    BackgroundTaskId nextTask_ = 1;
    std::map<BackgroundTaskId, Task> tasks_;
    std::size_t staleEnds_ = 0;
    bool idleTimerDisabled_ = false;
    std::shared_ptr<std::size_t> quitHolds_ = std::make_shared<std::size_t>(0);
};

}  // namespace sys
