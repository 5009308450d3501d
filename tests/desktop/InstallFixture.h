#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/env_scope.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace install_test {

namespace fs = std::filesystem;

// group -> key -> value of a desktop entry.
inline std::map<std::string, std::map<std::string, std::string>> readEntry(const fs::path& file) {
    std::map<std::string, std::map<std::string, std::string>> groups;
    std::ifstream in(file);
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            groups[group][line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return groups;
}

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Installs of this build below folders of one test's own, with the user's folders (home, XDG
// config and data, the desktop's data folders) redirected there too, so that no real desktop
// settings are touched and tests running at once never share a file.
class InstallFixture : public ::testing::Test {
protected:
    InstallFixture()
        : home_("HOME", (dir_.path() / "home").string()), config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()),
          data_("XDG_DATA_HOME", (dir_.path() / "data").string()), dataDirs_("XDG_DATA_DIRS", (dir_.path() / "system").string()) {
        fs::create_directories(dir_.path() / "config");
        fs::create_directories(dir_.path() / "home");
    }

    // What the install wrote, its notes included.
    test_support::RunResult install(const fs::path& prefix) {
        return test_support::runProgramCapture({"cmake", "--install", TARVO_BINARY_DIR, "--prefix", prefix.string()},
                                               test_support::ErrorOutput::Captured);
    }
    int uninstall(const fs::path& prefix) { return uninstallSaying(prefix).exitCode; }
    // The uninstall's exit code and what it said.
    test_support::RunResult uninstallSaying(const fs::path& prefix) {
        return test_support::runProgramCapture(
            {"cmake", "-DPREFIX=" + prefix.string(), "-P", std::string(TARVO_SOURCE_DIR) + "/cmake/Uninstall.cmake"},
            test_support::ErrorOutput::Captured);
    }
    // Whether the user's list (below the redirected config folder) names the application as the
    // scheme's default.
    bool schemeDefaultSet() const {
        return readFile(dir_.path() / "config" / "mimeapps.list").find("x-scheme-handler/tarvocamerahd=TarvoCameraHD.desktop") !=
               std::string::npos;
    }

    TempDir dir_;
    EnvScope home_, config_, data_, dataDirs_;
};

}  // namespace install_test
