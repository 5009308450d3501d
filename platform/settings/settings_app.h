#pragma once

#include <memory>

#include "platform/core/run_loop.h"
#include "platform/settings/permission_page.h"

namespace sys {
class Application;
}
namespace ui {
class Window;
class NavigationController;
}  // namespace ui

namespace settings {

// The system settings, as far as they concern the application: its page, shown over the window
// when the application opens its settings address. While the page is shown the application is in
// the background, as a phone's is while its user is in the settings; closing the page is coming
// back, and the application comes to the foreground and becomes active again.
class SettingsApp {
public:
    SettingsApp(ui::Window& window, sys::Application& application, PermissionAnswers answers, Localize localize);
    // Takes a page still shown away, without changing the application's state.
    ~SettingsApp();
    SettingsApp(const SettingsApp&) = delete;
    SettingsApp& operator=(const SettingsApp&) = delete;

    // Shows the page on the next turn of the main loop (the application resigns and goes to the
    // background first); nothing when it is shown or coming.
    void open();
    // Takes the page away, and the application comes back; nothing when it is not shown.
    void close();
    bool isOpen() const;

private:
    void show();

    ui::Window& window_;
    sys::Application& application_;
    PermissionAnswers answers_;
    Localize localize_;
    std::shared_ptr<ui::NavigationController> shown_;
    core::DelayedTask opening_;
};

}  // namespace settings
