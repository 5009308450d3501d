/*
 * Checks that makePrivateFolder creates a folder or accepts an existing one only when it is a real
 * folder of this user's at mode 0700. Folders readable by group or others are closed to 0700.
 * Writable, linked or non-folder ones are refused, and privateFolderProblem describes them. Each
 * case starts from a fresh temporary parent.
 */
#include "platform/system/private_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// mkdir's mode is cut by the umask, so chmod afterwards sets the exact bits wanted, sticky bit
// included.
void withMode(const fs::path& folder, mode_t mode) {
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), mode);
}

// A folder is made for its owner alone; one found there is used only when it is a folder of this
// user's, not a link, and closed to the group and to others.
TEST(PrivateFolder, IsMadeForItsOwnerAndAnOpenOrPlantedOneIsRefused) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& folder)> before;  // what is there before the folder is asked for
        const char* problem;                                  // the start of the complaint; empty when none
    };
    const Case cases[] = {
        {"missing: made, owner only", [](const fs::path&) {}, ""},
        {"made below missing parents", [](const fs::path& f) { fs::remove(f.parent_path()); }, ""},
        {"an owner-only folder", [](const fs::path& f) { withMode(f, 0700); }, ""},
        {"open to all, left so", [](const fs::path& f) { withMode(f, 0777); }, " is open to others (mode 0777; it must be 0700)"},
        {"readable by others, as earlier versions made it: closed", [](const fs::path& f) { withMode(f, 0755); }, ""},
        {"readable by the group only: closed", [](const fs::path& f) { withMode(f, 0750); }, ""},
        {"writable by others", [](const fs::path& f) { withMode(f, 0703); }, " is open to others (mode 0703"},
        {"writable by the group, sticky", [](const fs::path& f) { withMode(f, 01770); }, " is open to others (mode 1770"},
        {"a link to an owner-only folder",
         [](const fs::path& f) {
             ::mkdir((f.string() + ".real").c_str(), 0700);
             // The link points at a 0700 folder, so it fails only for being a link.
             fs::create_directory_symlink(f.string() + ".real", f);
         },
         " is a symbolic link, not a folder"},
        {"a file", [](const fs::path& f) { std::ofstream(f) << "x"; }, " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path folder = dir.path() / "parent" / "TarvoCameraHD";
        // Every case starts with the parent present; the cases' setup functions may remove or fill
        // it.
        fs::create_directories(folder.parent_path());
        c.before(folder);
        std::error_code ec;
        const bool made = sys::makePrivateFolder(folder, ec);
        const std::string problem = sys::privateFolderProblem(folder).value_or("");
        // An empty problem marks a case that must succeed and end with exactly owner read, write
        // and execute.
        if (*c.problem == '\0') {
            EXPECT_TRUE(made) << ec.message();
            EXPECT_EQ(problem, "");
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        } else {
            // Only the start of the message is fixed: the folder's path followed by the case's
            // complaint.
            EXPECT_EQ(problem.rfind(folder.string() + c.problem, 0), 0u) << problem;
        }
    }
}

TEST(PrivateFolder, AMissingOneIsNotAFolderOfTheOwners) {
    TempDir dir;
    // For a missing folder, the problem is the path followed by the system's text for the missing
    // entry.
    EXPECT_EQ(sys::privateFolderProblem(dir.path() / "none"), (dir.path() / "none").string() + ": No such file or directory");
}

}  // namespace
