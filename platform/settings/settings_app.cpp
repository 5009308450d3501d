/*
 * Shows the permission page over the window as its system view controller and keeps the
 * application in the background while it is up. open only schedules show on the run loop. show and
 * close make the application's state changes in opposite orders. isOpen compares against the
 * window, so a controller that someone else replaced counts as closed.
 */
#include "platform/settings/settings_app.h"

#include "platform/system/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace settings {

SettingsApp::SettingsApp(ui::Window& window, sys::Application& application, PermissionAnswers answers,
                         Localize localize)
    : window_(window), application_(application), answers_(std::move(answers)), localize_(std::move(localize)) {}

SettingsApp::~SettingsApp() {
    if (isOpen()) window_.setSystemViewController(nullptr);
}

void SettingsApp::open() {
    if (isOpen() || opening_.isPending()) return;
    // As a phone's opening of an address, the settings come after the work that asked for them.
    opening_ = application_.loop().postAfter(0, [this] { show(); });
}

void SettingsApp::show() {
    application_.resignActive();
    application_.enterBackground();
    // Done calls close through a raw this, so the page must not outlive this object; the
    // destructor takes it off the window.
    auto page = std::make_shared<PermissionPage>(answers_, localize_, [this] { close(); });
    shown_ = std::make_shared<ui::NavigationController>(page);
    window_.setSystemViewController(shown_);
}

void SettingsApp::close() {
    if (!isOpen()) return;
    window_.setSystemViewController(nullptr);
    shown_.reset();
    application_.enterForeground();
    application_.becomeActive();
}

bool SettingsApp::isOpen() const { return shown_ != nullptr && window_.systemViewController() == shown_; }

}  // namespace settings
