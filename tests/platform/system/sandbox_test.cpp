#include "platform/system/sandbox.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

// Sets environment variables for a scope and restores them.
class EnvScope {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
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
    const auto s = sys::Sandbox::underHome(dir.path() / "home");
    ASSERT_TRUE(s.createFolders());
    for (const auto& p : {s.documents, s.caches, s.preferences, s.tmp, s.photoLibrary, s.photoIndex, s.analytics}) {
        EXPECT_TRUE(std::filesystem::is_directory(p)) << p;
    }
    EXPECT_EQ(std::filesystem::status(s.tmp).permissions(), std::filesystem::perms::owner_all)
        << "the instance socket's folder is its owner's alone";
}

// A folder that cannot be made is named, with the reason, so the person knows where to look.
TEST(Sandbox, AFolderThatCannotBeMadeIsNamed) {
    struct Case {
        const char* blocked;  // a file put where this folder goes
        const char* named;    // the first folder that then cannot be made
    };
    const Case cases[] = {
        {"Library/Caches", "Library/Caches"},
        {"Library", "Library"},
        {"Pictures", "Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        TempDir dir;
        const auto home = dir.path() / "home";
        const auto s = sys::Sandbox::underHome(home);
        std::filesystem::create_directories((home / c.blocked).parent_path());
        std::ofstream(home / c.blocked) << "x";
        std::string failure;
        EXPECT_FALSE(s.createFolders(&failure));
        EXPECT_EQ(failure.rfind((home / c.named).string() + ": ", 0), 0u) << failure;
        EXPECT_FALSE(s.createFolders()) << "without a report as well";
    }
}

TEST(Sandbox, XdgFolders) {
    EnvScope env;
    env.set("HOME", "/home/u");
    env.set("XDG_DATA_HOME", "/data");
    env.set("XDG_CACHE_HOME", "/cache");
    env.set("XDG_CONFIG_HOME", "/config");
    env.set("XDG_RUNTIME_DIR", "/run/user/1");
    env.set("XDG_PICTURES_DIR", nullptr);
    const auto s = sys::Sandbox::fromEnvironment();
    EXPECT_EQ(s.documents, "/data/TarvoCameraHD/Documents");
    EXPECT_EQ(s.caches, "/cache/TarvoCameraHD");
    EXPECT_EQ(s.preferences, "/config/TarvoCameraHD");
    EXPECT_EQ(s.tmp, "/run/user/1/TarvoCameraHD");
    EXPECT_EQ(s.photoLibrary, "/home/u/Pictures/TarvoCameraHD");
    EXPECT_EQ(s.photoIndex, "/data/TarvoCameraHD/Library/Photos");
    EXPECT_EQ(s.analytics, "/data/TarvoCameraHD/Library/Analytics");
}

TEST(Sandbox, XdgDefaultsAndRelativeValuesIgnored) {
    EnvScope env;
    env.set("HOME", "/home/u");
    env.set("XDG_DATA_HOME", "relative/data");
    env.set("XDG_CACHE_HOME", nullptr);
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_PICTURES_DIR", nullptr);
    const auto s = sys::Sandbox::fromEnvironment();
    EXPECT_EQ(s.documents, "/home/u/.local/share/TarvoCameraHD/Documents");
    EXPECT_EQ(s.caches, "/home/u/.cache/TarvoCameraHD");
    EXPECT_EQ(s.preferences, "/home/u/.config/TarvoCameraHD");
}

TEST(Sandbox, PicturesFolderFromUserDirs) {
    TempDir dir;
    {
        std::ofstream out(dir.path() / "user-dirs.dirs");
        out << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    }
    EnvScope env;
    env.set("HOME", "/home/u");
    env.set("XDG_CONFIG_HOME", dir.path().c_str());
    env.set("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(sys::Sandbox::fromEnvironment().photoLibrary, "/home/u/Bilder/TarvoCameraHD");
}

TEST(Sandbox, ScopeInstallsAndRestores) {
    const auto before = sys::currentSandbox().documents;
    {
        sys::SandboxScope scope(sys::Sandbox::underHome("/scoped"));
        EXPECT_EQ(sys::currentSandbox().documents, "/scoped/Documents");
    }
    EXPECT_EQ(sys::currentSandbox().documents, before);
}

}  // namespace
