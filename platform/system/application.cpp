/*
 * Drives the application through its Active, Inactive and Background states, telling the delegate
 * and then the notification centre of each step. Each state method changes `state_` before calling
 * `notify`, so code the delegate runs already sees the new state. Background tasks live in a map
 * under increasing ids, each with a delayed expiry posted on the run loop. Quit holds share one
 * counter through a shared pointer, so a hold may outlive the application that made it.
 */
#include "platform/system/application.h"

namespace sys {

// A default-built hold has no counter and counts nothing.
QuitHold::QuitHold(std::shared_ptr<std::size_t> holds) : holds_(std::move(holds)) {
    if (holds_) ++*holds_;
}

QuitHold& QuitHold::operator=(QuitHold&& o) noexcept {
    // On a self-move, `release` would otherwise drop the count and leave this hold empty.
    if (this != &o) {
        release();
        holds_ = std::move(o.holds_);
    }
    return *this;
}

void QuitHold::release() {
    if (holds_) --*holds_;
    // Resetting after the decrement keeps a second release, or the destructor after a release,
    // from counting down twice.
    holds_.reset();
}

Application::Application(core::RunLoop& loop, core::NotificationCenter& center, double backgroundTimeAllowed)
    : loop_(loop), center_(center), backgroundTimeAllowed_(backgroundTimeAllowed) {}

// The delegate goes first: it may still end its background task.
Application::~Application() { delegate_.reset(); }

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

void Application::notify(void (ApplicationDelegate::*method)(), const char* name) {
    // Keep the delegate alive through the call even if it replaces itself.
    if (auto d = delegate_) ((*d).*method)();
    // The post comes after the delegate call, so observers hear of a change only once the delegate
    // has.
    center_.post(name);
}

bool Application::launch() {
    bool result = true;
    // Without a delegate launching counts as successful; the application becomes active whatever
    // the delegate returned.
    if (auto d = delegate_) result = d->didFinishLaunchingWithOptions();
    becomeActive();
    return result;
}

void Application::resignActive() {
    // A repeated call posts nothing.
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    notify(&ApplicationDelegate::applicationWillResignActive, kWillResignActive);
}

void Application::enterBackground() {
    // From Active this posts WillResignActive and then DidEnterBackground; from Background it
    // posts nothing.
    if (state_ == ApplicationState::Active) resignActive();
    if (state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Background;
    notify(&ApplicationDelegate::applicationDidEnterBackground, kDidEnterBackground);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    notify(&ApplicationDelegate::applicationWillEnterForeground, kWillEnterForeground);
}

void Application::becomeActive() {
    // From Background this posts WillEnterForeground and then DidBecomeActive.
    if (state_ == ApplicationState::Background) enterForeground();
    if (state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Active;
    notify(&ApplicationDelegate::applicationDidBecomeActive, kDidBecomeActive);
}

// Neither the state nor the delegate is touched.
void Application::reopen() { center_.post(kDidReopen); }

// The state is left as it is.
void Application::terminate() { notify(&ApplicationDelegate::applicationWillTerminate, kWillTerminate); }

bool Application::handleOpenURL(const std::string& url) {
    auto d = delegate_;
    return d ? d->openURL(url) : false;
}

void Application::handleShortcutItem(const std::string& type, std::function<void(bool)> completionHandler) {
    if (auto d = delegate_) {
        d->performActionForShortcutItem(type, std::move(completionHandler));
    } else if (completionHandler) {
        completionHandler(false);
    }
}

unsigned Application::supportedInterfaceOrientations() const {
    auto d = delegate_;
    return d ? d->supportedInterfaceOrientationsForWindow() : kOrientationMaskPortrait;
}

BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    // A refused task gets id 0 and no expiry; ids start at 1, so 0 never names a real task.
    if (refuseTasks_) return kInvalidBackgroundTask;
    const BackgroundTaskId id = nextTask_++;
    Task task;
    task.expirationHandler = std::move(expirationHandler);
    task.expiry = loop_.postAfter(backgroundTimeAllowed_, [this, id] { expire(id); });
    tasks_.emplace(id, std::move(task));
    return id;
}

void Application::expire(BackgroundTaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    // The handler is moved out first: if it ends its own task, the map entry it lived in is
    // destroyed while it still runs.
    auto handler = std::move(it->second.expirationHandler);
    if (handler) handler();
    // A handler that did not end its task has it ended now: the allowed time is over.
    if (tasks_.count(id)) endBackgroundTask(id);
}

void Application::endBackgroundTask(BackgroundTaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) {
        // This also counts the id 0 of a refused task and a second end of the same task.
        ++staleEnds_;
        return;
    }
    tasks_.erase(it);  // cancels its expiry
}

QuitHold Application::holdQuit() { return QuitHold(quitHolds_); }

bool Application::isBackgroundTaskOpen(BackgroundTaskId id) const { return tasks_.count(id) > 0; }

}  // namespace sys
