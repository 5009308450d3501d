#include "app/shared/AppDelegate.h"

#include <memory>

#include "app/shared/SettingFile.h"

std::optional<std::int64_t> menuProcForShortcutType(std::string_view type) {
    if (type == "ITEM_1") return MenuProcSelfie;
    if (type == "ITEM_2") return MenuProcVideo;
    if (type == "ITEM_3") return MenuProcPhoto;
    return std::nullopt;
}

AppDelegate::AppDelegate(sys::Application& application, std::function<void()> configureServices)
    : application_(application), configureServices_(std::move(configureServices)) {}

AppDelegate::~AppDelegate() { endBgTask(bgTask_); }

bool AppDelegate::didFinishLaunchingWithOptions() {
    if (configureServices_) configureServices_();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Leaving twice without coming back in between must not leave the first task open.
    endBgTask(bgTask_);
    // The handler learns its task's id once begin has answered; it runs later, on the main loop.
    auto ownId = std::make_shared<sys::BackgroundTaskId>(sys::kInvalidBackgroundTask);
    const sys::BackgroundTaskId id = application_.beginBackgroundTask([this, ownId] { endBgTask(*ownId); });
    *ownId = id;
    bgTask_ = id;
    if (id == sys::kInvalidBackgroundTask) return;
    bgTaskTimer_ = application_.loop().postAfter(kBackgroundKeepSeconds, [this, id] { endBgTask(id); });
}

void AppDelegate::applicationWillEnterForeground() { endBgTask(bgTask_); }

void AppDelegate::endBgTask(sys::BackgroundTaskId id) {
    if (id == sys::kInvalidBackgroundTask || id != bgTask_) return;
    bgTask_ = sys::kInvalidBackgroundTask;
    bgTaskTimer_.cancel();
    application_.endBackgroundTask(id);
}

bool AppDelegate::openURL(const std::string&) {
    // The scheme carries no data; the widgets hand the launch mode over through the shared defaults.
    return true;
}

void AppDelegate::performActionForShortcutItem(const std::string& type, std::function<void(bool)> completionHandler) {
    bool handled = false;
    if (auto menuProc = menuProcForShortcutType(type)) handled = SettingFile::set3DMenuProc(*menuProc);
    if (completionHandler) completionHandler(handled);
}

unsigned AppDelegate::supportedInterfaceOrientationsForWindow() { return sys::kOrientationMaskAll; }
