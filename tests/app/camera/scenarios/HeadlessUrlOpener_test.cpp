// A headless run never starts a program on the desktop: the Settings button of the photo-access
// alert is pressed with an `xdg-open` first on the PATH that would leave a mark if it ran.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/app/camera/fixtures/ScreenHarness.h"
#include "tests/support/env_scope.h"
#include "tests/support/run_program.h"

namespace camera::testing {
namespace {

TEST(HeadlessUrlOpenerTest, TheSettingsButtonStartsNoDesktopProgram) {
    const std::filesystem::path dir = makeTempHome();
    const std::filesystem::path bin = dir / "bin";
    const std::filesystem::path mark = dir / "xdg-open-ran";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\ntouch '" << mark.string() << "'\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    EnvScope pathScope("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));

    const std::filesystem::path home = dir / "home";
    std::filesystem::create_directories(home / "Library/Preferences");
    std::ofstream(home / "Library/Preferences/TarvoCameraHD.json") << R"({"KEY_Tutorial1": false})";
    const std::filesystem::path script = dir / "settings.txt";
    // A photo the library refuses: its alert's second button is Settings.
    std::ofstream(script) << "permission photos deny\nwait 1\ntap-view uiButtonRec\nwait 12\nalert 1\nwait 1\nquit\n";
    const int code = test_support::runProgram(
        {test_support::tarvoProgram().string(), "--headless", "--home", home.string(), "--script", script.string()});
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(mark));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace camera::testing
