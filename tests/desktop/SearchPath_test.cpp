#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/desktop/InstallFixture.h"

namespace {

namespace fs = std::filesystem;

// The line of the install's output that sets XDG_DATA_DIRS, without its indent; "" when none.
std::string exportLine(const std::string& output) {
    const auto at = output.find("export XDG_DATA_DIRS=");
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

// What GIO (another reader of the desktop's folders) takes for the scheme, with the commands of
// `profile` run first, as a login shell would.
std::string handlerSeenByTheDesktop(const std::string& profile) {
    return test_support::runProgramCapture({"sh", "-c", profile + "\nexec gio mime x-scheme-handler/tarvocamerahd"}, true).out;
}

constexpr const char* kFound = "Default application for “x-scheme-handler/tarvocamerahd”: TarvoCameraHD.desktop";

// Below a prefix the desktop does not search, the install says so and gives the line that makes
// the URL handler (and the menu entries) found.
using InstallSearchPath = install_test::InstallFixture;

TEST_F(InstallSearchPath, APrefixTheDesktopDoesNotSearchEndsWithTheLineToAdd) {
    struct Case {
        const char* name;
        bool searched;
    };
    for (const Case& c : {Case{"not searched", false}, Case{"on XDG_DATA_DIRS", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path prefix = dir_.path() / (std::string("prefix ") + c.name);
        EnvScope dataDirs("XDG_DATA_DIRS", c.searched ? (prefix / "share").string() + ":/usr/share" : (dir_.path() / "system").string());
        const auto r = install(prefix);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const std::string line = exportLine(r.out);
        if (c.searched) {
            EXPECT_EQ(line, "");
            EXPECT_NE(handlerSeenByTheDesktop("").find(kFound), std::string::npos);
        } else {
            EXPECT_EQ(line, "export XDG_DATA_DIRS=\"" + (prefix / "share").string() + ":${XDG_DATA_DIRS:-/usr/local/share:/usr/share}\"")
                << r.out;
            EXPECT_EQ(handlerSeenByTheDesktop("").find(kFound), std::string::npos) << "the scheme's default leads nowhere";
            EXPECT_NE(handlerSeenByTheDesktop(line).find(kFound), std::string::npos) << "the line given mends it";
        }
    }
}

}  // namespace
