#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/shared/Localization.h"
#include "app/shared/ResourceFiles.h"
#include "app/shared/SettingFile.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/store/user_defaults.h"
#include "platform/system/device_profile.h"
#include "platform/system/resource_dir.h"
#include "platform/system/sandbox.h"
#include "platform/system/url_opener.h"
#include "platform/ui/animator.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/temp_dir.h"

namespace screens::testing {

inline const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

// A headless window on the manual clock over a blank root screen, a settings store in a fresh
// home, the English strings and a recording URL opener. The device profile is a parameter.
class ScreensFixture : public ::testing::Test {
protected:
    explicit ScreensFixture(const std::string& profile = "notched-phone") : device_(loadProfile(profile)) {}

    void SetUp() override {
        sys::currentSandbox().createFolders();
        // The pictures are found by name from here on (once per process: it adds a folder).
        static const bool installed = app::installResources("en");
        (void)installed;
        app::setLanguage("en", kResources);
        store_ = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(store_);
        SettingFile::initDataSet1();
        window_.setRootViewController(root_);
    }
    void TearDown() override {
        ui::finishAllAnimations();
        loop_.runPending();
        SettingFile::setDefaults(nullptr);
        app::setLanguage("en", kResources);
    }

    static sys::DeviceProfile loadProfile(const std::string& name) {
        auto p = sys::loadDeviceProfile(name, kResources);
        return p ? *p : sys::currentDevice();
    }

    // The settings store as a new launch reads it from its file.
    std::shared_ptr<store::UserDefaults> reopenStore() {
        store_ = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(store_);
        SettingFile::initDataSet1();
        return store_;
    }

    void present(const std::shared_ptr<ui::ViewController>& vc) {
        ASSERT_TRUE(root_->present(vc, true));
        loop_.runFor(1);
    }
    void run(double seconds = 1) { loop_.runFor(seconds); }
    // A tap on the middle of a view that is on screen.
    void tapView(const std::string& id) {
        auto v = window_.rootView().findByIdentifier(id);
        ASSERT_TRUE(v && v->isVisibleOnScreen()) << id;
        const ui::Rect b = v->bounds();
        window_.tap(v->convertPointTo({b.midX(), b.midY()}, nullptr));
    }
    std::string frontMessage() {
        const ui::Alert* a = window_.alerts().front();
        return a ? a->message : std::string("<no alert>");
    }

    TempDir home_;
    sys::SandboxScope sandbox_{sys::Sandbox::underHome(home_.path())};
    sys::DeviceScope device_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>();
    core::RunLoop loop_{clock_};
    core::MainLoopScope mainLoop_{loop_};
    core::NotificationCenter center_;
    std::shared_ptr<sys::RecordingUrlOpener> opener_ = std::make_shared<sys::RecordingUrlOpener>();
    sys::UrlOpenerScope openerScope_{opener_};
    std::shared_ptr<store::UserDefaults> store_;
    ui::Window window_{sys::currentDevice().screenSize, 1};
    std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
};

}  // namespace screens::testing
