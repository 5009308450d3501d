#include "platform/system/sandbox.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/private_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets environment variables for a scope and restores them.
class EnvScope {
public:
    // Records the value a name had before this call, or its absence, and then sets or unsets it.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores in reverse order, so a name set twice ends at the value it had before the first
    // set.
    ~EnvScope() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    // Pairs of name and earlier value, where nullopt means the variable was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Sandbox, UnderHomeHasThePhoneLayout) {
    const auto s = sys::Sandbox::underHome("/h");
    EXPECT_EQ(s.documents, "/h/Documents");
    EXPECT_EQ(s.caches, "/h/Library/Caches");
    EXPECT_EQ(s.preferences, "/h/Library/Preferences");
    EXPECT_EQ(s.tmp, "/h/tmp");
    EXPECT_EQ(s.photoLibrary, "/h/Pictures");
    EXPECT_EQ(s.photoIndex, "/h/Library/Photos");
    EXPECT_EQ(s.analytics, "/h/Library/Analytics");
}

TEST(Sandbox, CreateFolders) {
    TempDir dir;
    auto s = sys::Sandbox::underHome(dir.path() / "home");
    ASSERT_TRUE(s.createFolders());
    for (const auto& p : {s.documents, s.caches, s.preferences, s.tmp, s.photoLibrary, s.photoIndex, s.analytics}) {
        EXPECT_TRUE(std::filesystem::is_directory(p)) << p;
    }
    // tmp must be 0700 exactly, because the instance socket lives there.
    EXPECT_EQ(std::filesystem::status(s.tmp).permissions(), std::filesystem::perms::owner_all)
        << "the instance socket's folder is its owner's alone";
}

// A folder that cannot be made is named, with the reason, so the person knows where to look.
TEST(Sandbox, AFolderThatCannotBeMadeIsNamed) {
    struct Case {
        const char* blocked;  // a file put where this folder goes
        const char* named;    // the first folder that then cannot be made
    };
    // Each entry puts a file where a folder belongs. Blocking Library stops Library itself from
    // being made, so it is the folder named.
    const Case cases[] = {
        {"Library/Caches", "Library/Caches"},
        {"Library", "Library"},
        {"Pictures", "Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        TempDir dir;
        const auto home = dir.path() / "home";
        auto s = sys::Sandbox::underHome(home);
        std::filesystem::create_directories((home / c.blocked).parent_path());
        std::ofstream(home / c.blocked) << "x";
        std::string failure;
        EXPECT_FALSE(s.createFolders(&failure));
        // The report starts with the folder's path and ": " followed by the reason.
        EXPECT_EQ(failure.rfind((home / c.named).string() + ": ", 0), 0u) << failure;
        // The report pointer is optional, and failing without one still returns false.
        EXPECT_FALSE(s.createFolders()) << "without a report as well";
    }
}

// What is at tmp and is not this user's private folder is never used, nor changed: a private folder
// in the home's cache folder serves instead, the same one at every start on that tmp, whatever the
// start's environment.
TEST(Sandbox, ARefusedTemporaryFolderIsLeftAloneForAPrivateOneOfTheUsers) {
    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        std::function<void(const fs::path& tmp, const fs::path& planted)> plant;
        const char* said;
        bool needsRoot = false;
    };
    // Three ways tmp can be unfit: a link to a folder of the user's, a folder open to everyone,
    // and a folder owned by uid 65534.
    const Case cases[] = {
        {"a link to a folder of the user's",
         [](const fs::path& tmp, const fs::path& planted) { fs::create_directory_symlink(planted, tmp); },
         " is a symbolic link"},
        {"open to others",
         [](const fs::path& tmp, const fs::path&) {
             fs::create_directory(tmp);
             ::chmod(tmp.c_str(), 0777);
         },
         " is open to others (mode 0777"},
        {"another user's",
         [](const fs::path& tmp, const fs::path&) {
             fs::create_directory(tmp);
             ::chmod(tmp.c_str(), 0700);
             // Only root may give a folder to another user, so this case is skipped unless the
             // test runs as root.
             ASSERT_EQ(::chown(tmp.c_str(), 65534, 65534), 0);
         },
         " belongs to another user (uid 65534)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.needsRoot && ::geteuid() != 0) continue;
        TempDir dir;
        EnvScope env;
        env.set("HOME", (dir.path() / "user").c_str());
        env.set("XDG_CACHE_HOME", nullptr);
        const fs::path home = dir.path() / "home";
        const fs::path planted = dir.path() / "planted";
        fs::create_directories(home);
        fs::create_directories(planted);
        auto s = sys::Sandbox::underHome(home);
        const fs::path refused = s.tmp;
        c.plant(refused, planted);
        // symlink_status does not follow links, so for the link case the link itself is recorded
        // and later compared.
        const fs::file_status before = fs::symlink_status(refused);

        std::string failure;
        std::string refusal;
        // Start-up still succeeds. The refusal report says why tmp was passed over, while failure
        // stays for errors that stop the start.
        ASSERT_TRUE(s.createFolders(&failure, &refusal)) << failure;
        EXPECT_EQ(refusal.rfind(refused.string() + c.said, 0), 0u) << refusal;
        EXPECT_EQ(s.tmp.parent_path(), home / "Library" / "Caches");
        EXPECT_EQ(sys::privateFolderProblem(s.tmp), std::nullopt);
        EXPECT_EQ(fs::symlink_status(refused).type(), before.type());
        EXPECT_EQ(fs::symlink_status(refused).permissions(), before.permissions());
        // Nothing was created through the link in the folder it points to.
        EXPECT_TRUE(fs::is_empty(planted));

        auto again = sys::Sandbox::underHome(home);
        ASSERT_TRUE(again.createFolders());
        EXPECT_EQ(again.tmp, s.tmp) << "every start on that tmp meets in the same folder";
    }
}

// A missing tmp is made and used; a stand-in that is itself not private fails the start, named.
TEST(Sandbox, TheTemporaryFolderIsMadeOrItsStandInMustBePrivateToo) {
    namespace fs = std::filesystem;
    TempDir dir;
    EnvScope env;
    env.set("XDG_CACHE_HOME", (dir.path() / "cache").c_str());
    auto fresh = sys::Sandbox::underHome(dir.path() / "fresh");
    const fs::path wanted = fresh.tmp;
    std::string refusal;
    // A failure report of nullptr is allowed while a refusal report is still asked for.
    ASSERT_TRUE(fresh.createFolders(nullptr, &refusal));
    EXPECT_EQ(fresh.tmp, wanted);
    // A tmp that could be made is used as is, with nothing to report.
    EXPECT_EQ(refusal, "");

    auto spoilt = sys::Sandbox::underHome(dir.path() / "spoilt");
    fs::create_directories(spoilt.tmp);
    ::chmod(spoilt.tmp.c_str(), 0777);
    // tmpStandIn gives the path createFolders would fall back to, so the test can spoil it ahead
    // of time.
    const fs::path standIn = spoilt.tmpStandIn();
    fs::create_directories(standIn);
    ::chmod(standIn.c_str(), 0777);
    std::string failure;
    EXPECT_FALSE(spoilt.createFolders(&failure));
    EXPECT_EQ(failure.rfind(standIn.string() + " is open to others", 0), 0u) << failure;
}

// A tmp that cannot be made gives way to the stand-in as a refused one does.
TEST(Sandbox, ATemporaryFolderThatCannotBeMadeGivesWayToTheStandIn) {
    namespace fs = std::filesystem;
    TempDir dir;
    auto s = sys::Sandbox::underHome(dir.path() / "home");
    std::ofstream(dir.path() / "file") << "x";
    // tmp below a regular file cannot be created at all.
    s.tmp = dir.path() / "file" / "tmp";
    const sys::Sandbox before = s;
    std::string failure;
    std::string refusal;
    ASSERT_TRUE(s.createFolders(&failure, &refusal)) << failure;
    // A tmp that cannot be made is reported with the system error after ": ", not with a mode
    // complaint.
    EXPECT_EQ(refusal.rfind(before.tmp.string() + ": ", 0), 0u) << refusal;
    EXPECT_EQ(s.tmp, before.tmpStandIn());
    EXPECT_EQ(sys::privateFolderProblem(s.tmp), std::nullopt);
}

// Without HOME the password entry gives the home (with neither there are no folders, which the
// program tests show). TMPDIR is taken as it is, even when nothing is there yet.
TEST(Sandbox, TheHomeOfThePasswordEntryAndTmpdirAsItIs) {
    namespace fs = std::filesystem;
    TempDir dir;
    EnvScope env;
    env.set("HOME", nullptr);
    env.set("XDG_RUNTIME_DIR", nullptr);
    env.set("TMPDIR", (dir.path() / "missing").c_str());
    // Runs only when the password entry has a non-empty home directory; caches then falls under
    // that home's .cache.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        EXPECT_EQ(sys::Sandbox::fromEnvironment().value().caches, fs::path(pw->pw_dir) / ".cache" / "TarvoCameraHD");
    }
    env.set("HOME", "/home/u");
    std::optional<sys::Sandbox> s;
    // A TMPDIR naming a missing folder must not throw; the path is used as given.
    EXPECT_NO_THROW(s = sys::Sandbox::fromEnvironment());
    ASSERT_TRUE(s);
    // The tmp folder's name carries the user id, so users sharing one TMPDIR do not meet in one
    // folder.
    EXPECT_EQ(s->tmp, dir.path() / "missing" / ("TarvoCameraHD-" + std::to_string(::getuid())));
    env.set("TMPDIR", "relative");
    // A relative TMPDIR is ignored in favour of /tmp.
    EXPECT_EQ(sys::Sandbox::fromEnvironment().value().tmp, fs::path("/tmp") / ("TarvoCameraHD-" + std::to_string(::getuid())));
}

TEST(Sandbox, XdgFolders) {
    EnvScope env;
    env.set("HOME", "/home/u");
    env.set("XDG_DATA_HOME", "/data");
    env.set("XDG_CACHE_HOME", "/cache");
    env.set("XDG_CONFIG_HOME", "/config");
    env.set("XDG_RUNTIME_DIR", "/run/user/1");
    // XDG_PICTURES_DIR is unset, so the photo library falls back to HOME/Pictures.
    env.set("XDG_PICTURES_DIR", nullptr);
    const auto s = sys::Sandbox::fromEnvironment().value();
    EXPECT_EQ(s.documents, "/data/TarvoCameraHD/Documents");
    EXPECT_EQ(s.caches, "/cache/TarvoCameraHD");
    EXPECT_EQ(s.preferences, "/config/TarvoCameraHD");
    // With XDG_RUNTIME_DIR set, tmp lives there without the user-id suffix.
    EXPECT_EQ(s.tmp, "/run/user/1/TarvoCameraHD");
    EXPECT_EQ(s.photoLibrary, "/home/u/Pictures/TarvoCameraHD");
    // photoIndex and analytics follow the data folder, not HOME/Library as in underHome.
    EXPECT_EQ(s.photoIndex, "/data/TarvoCameraHD/Library/Photos");
    EXPECT_EQ(s.analytics, "/data/TarvoCameraHD/Library/Analytics");
}

TEST(Sandbox, XdgDefaultsAndRelativeValuesIgnored) {
    EnvScope env;
    env.set("HOME", "/home/u");
    // A relative XDG_DATA_HOME counts as unset, so documents fall back to ~/.local/share.
    env.set("XDG_DATA_HOME", "relative/data");
    env.set("XDG_CACHE_HOME", nullptr);
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_PICTURES_DIR", nullptr);
    const auto s = sys::Sandbox::fromEnvironment().value();
    EXPECT_EQ(s.documents, "/home/u/.local/share/TarvoCameraHD/Documents");
    EXPECT_EQ(s.caches, "/home/u/.cache/TarvoCameraHD");
    EXPECT_EQ(s.preferences, "/home/u/.config/TarvoCameraHD");
}

TEST(Sandbox, PicturesFolderFromUserDirs) {
    TempDir dir;
    {
        std::ofstream out(dir.path() / "user-dirs.dirs");
        // user-dirs.dirs is read from XDG_CONFIG_HOME. The comment line and the desktop entry are
        // skipped, and $HOME in the pictures entry becomes the HOME value.
        out << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    }
    EnvScope env;
    env.set("HOME", "/home/u");
    env.set("XDG_CONFIG_HOME", dir.path().c_str());
    env.set("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(sys::Sandbox::fromEnvironment().value().photoLibrary, "/home/u/Bilder/TarvoCameraHD");
}

TEST(Sandbox, ScopeInstallsAndRestores) {
    // Whatever sandbox is current before the scope is what must come back after it.
    const auto before = sys::currentSandbox().documents;
    {
        sys::SandboxScope scope(sys::Sandbox::underHome("/scoped"));
        EXPECT_EQ(sys::currentSandbox().documents, "/scoped/Documents");
    }
    EXPECT_EQ(sys::currentSandbox().documents, before);
}

}  // namespace
