// A window start where the sound library finds no device (a machine without a sound card): one
// line says the sounds are off, and none of the library's own errors reach the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/occurrences.h"
#include "tests/support/private_bus.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(SoundOff, AWindowStartWithoutASoundDeviceSaysOnceThatSoundsAreOff) {
    const test_support::PrivateXServer x("800x1000x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const test_support::PrivateBus bus;
    const TempDir dir;
    // With an empty configuration ALSA knows no device, whatever cards the machine has; the
    // runtime folder of the test's own holds no sound server.
    const fs::path config = dir.path() / "asound.conf";
    std::ofstream{config};
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    const test_support::RunResult run = test_support::runProgramCapture(
        {"env", "-u", "PULSE_SERVER", "DISPLAY=" + x.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
         "XDG_RUNTIME_DIR=" + dir.path().string(), "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + config.string(),
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", test_support::tarvoProgram().string(), "--home",
         (dir.path() / "home").string(), "--script", script.string()},
        test_support::ErrorOutput::Captured);
    const std::string& said = run.out;
    EXPECT_EQ(run.exitCode, 0) << said;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_EQ(test_support::occurrences(said, "sounds are off"), 1u) << said;
}

}  // namespace
