#include "platform/system/sandbox.h"

#include "platform/system/private_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <system_error>

namespace sys {
namespace {

// HOME, else the password database's entry; nothing when the user has neither.
std::optional<std::filesystem::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return std::nullopt;
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

// TMPDIR when it is an absolute path, else /tmp, as other programs take it. The folder itself is
// not looked at here: one that is missing or cannot be used gives way at the start.
std::filesystem::path temporaryFolder() { return absoluteEnv("TMPDIR").value_or("/tmp"); }

std::filesystem::path xdgFolder(const char* name, const std::filesystem::path& home, const char* fallbackBelowHome) {
    if (auto p = absoluteEnv(name)) return *p;
    return home / fallbackBelowHome;
}

// XDG_PICTURES_DIR from the environment or from user-dirs.dirs ("$HOME/Pictures" form), else ~/Pictures.
std::filesystem::path picturesFolder(const std::filesystem::path& home, const std::filesystem::path& configHome) {
    if (auto p = absoluteEnv("XDG_PICTURES_DIR")) return *p;
    std::ifstream in(configHome / "user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            return rest.empty() ? home : home / std::filesystem::path(rest).relative_path();
        }
        if (std::filesystem::path(value).is_absolute()) return value;
    }
    return home / "Pictures";
}

// Makes `folder` private to its owner; why it cannot serve as such, nothing when it can.
std::optional<std::string> privateFolderRefusal(const std::filesystem::path& folder) {
    std::error_code ec;
    return makePrivateFolder(folder, ec) ? privateFolderProblem(folder) : folder.string() + ": " + ec.message();
}

std::mutex& sandboxMutex() {
    static std::mutex m;
    return m;
}

std::optional<Sandbox>& installedSandbox() {
    static std::optional<Sandbox> s;
    return s;
}

}  // namespace

Sandbox Sandbox::underHome(const std::filesystem::path& home) {
    Sandbox s;
    s.documents = home / "Documents";
    s.library = home / "Library";
    s.caches = s.library / "Caches";
    s.preferences = s.library / "Preferences";
    s.tmp = home / "tmp";
    s.photoLibrary = home / "Pictures";
    s.photoIndex = s.library / "Photos";
    s.analytics = s.library / "Analytics";
    return s;
}

std::optional<Sandbox> Sandbox::fromEnvironment(std::string* problem) {
    // Without a home there is no folder of this user's to use: the temporary folder would be
    // everyone's.
    const std::optional<std::filesystem::path> home = homeFolder();
    if (!home) {
        if (problem) {
            *problem = "this user has no home folder: HOME is not set and the password database has no entry for uid " +
                       std::to_string(::getuid());
        }
        return std::nullopt;
    }
    const auto data = xdgFolder("XDG_DATA_HOME", *home, ".local/share") / kApplicationName;
    const auto configHome = xdgFolder("XDG_CONFIG_HOME", *home, ".config");
    Sandbox s;
    s.documents = data / "Documents";
    s.library = data / "Library";
    s.caches = xdgFolder("XDG_CACHE_HOME", *home, ".cache") / kApplicationName;
    s.preferences = configHome / kApplicationName;
    if (auto runtime = absoluteEnv("XDG_RUNTIME_DIR")) {
        s.tmp = *runtime / kApplicationName;
    } else {
        s.tmp = temporaryFolder() / (std::string(kApplicationName) + "-" + std::to_string(::getuid()));
    }
    s.photoLibrary = picturesFolder(*home, configHome) / kApplicationName;
    s.photoIndex = s.library / "Photos";
    s.analytics = s.library / "Analytics";
    return s;
}

bool Sandbox::createFolders(std::string* failure, std::string* refusal) {
    bool ok = true;
    for (auto* p : {&documents, &library, &caches, &preferences, &tmp, &photoLibrary, &photoIndex, &analytics}) {
        std::error_code ec;
        std::optional<std::string> problem;
        if (p == &tmp) {
            // One that cannot be made (a full or read-only file system) gives way as a refused one does.
            if (const std::optional<std::string> refused = privateFolderRefusal(tmp)) {
                tmp = tmpStandIn();
                problem = privateFolderRefusal(tmp);
                // A stand-in is spoken of only when it serves.
                if (problem) {
                    problem = *problem + " (in place of " + *refused + ")";
                } else if (refusal) {
                    *refusal = *refused;
                }
            }
        } else {
            std::filesystem::create_directories(*p, ec);
        }
        std::error_code statError;
        if (!problem && std::filesystem::is_directory(*p, statError)) continue;
        if (ok && failure) *failure = problem ? *problem : p->string() + ": " + (ec ? ec.message() : std::string("not a folder"));
        ok = false;
    }
    return ok;
}

std::filesystem::path Sandbox::tmpStandIn() const {
    return caches / ("tmp-" + std::to_string(std::hash<std::string>{}(tmp.string())));
}

Sandbox currentSandbox() {
    std::lock_guard lock(sandboxMutex());
    auto& s = installedSandbox();
    if (!s) s = Sandbox::fromEnvironment();
    // A program finds out that the user has no home before anything uses the folders; going on
    // would put this user's files where others can reach them.
    if (!s) {
        std::fputs("the process's folders were asked for, but this user has no home folder\n", stderr);
        std::abort();
    }
    return *s;
}

void setCurrentSandbox(Sandbox sandbox) {
    std::lock_guard lock(sandboxMutex());
    installedSandbox() = std::move(sandbox);
}

SandboxScope::SandboxScope(Sandbox sandbox) {
    std::lock_guard lock(sandboxMutex());
    previous_ = installedSandbox();
    installedSandbox() = std::move(sandbox);
}

SandboxScope::~SandboxScope() {
    std::lock_guard lock(sandboxMutex());
    installedSandbox() = std::move(previous_);
}

}  // namespace sys
