#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "app/shared/SettingFile.h"
#include "platform/store/user_defaults.h"
#include "platform/system/sandbox.h"

// A fresh sandbox below a temporary folder, installed as the current one, with SettingFile pointed
// at its preferences.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : root_(makeRoot()), sandboxScope_(sys::Sandbox::underHome(root_)) {
        sys::currentSandbox().createFolders();
        reopenStore();
    }
    ~SettingsFixture() override {
        SettingFile::setDefaults(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A new store object on the same file, as a new launch would have.
    void reopenStore() {
        store_ = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(store_);
    }

    const std::filesystem::path& root() const { return root_; }
    store::UserDefaults& store() { return *store_; }

private:
    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-app-XXXXXX").string();
        return ::mkdtemp(pattern.data());
    }

    std::filesystem::path root_;
    sys::SandboxScope sandboxScope_;
    std::shared_ptr<store::UserDefaults> store_;
};
