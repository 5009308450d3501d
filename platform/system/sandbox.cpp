#include "platform/system/sandbox.h"

#include "platform/system/private_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <system_error>

namespace sys {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::filesystem::path xdgFolder(const char* name, const char* fallbackBelowHome) {
    if (auto p = absoluteEnv(name)) return *p;
    return homeFolder() / fallbackBelowHome;
}

// XDG_PICTURES_DIR from the environment or from user-dirs.dirs ("$HOME/Pictures" form), else ~/Pictures.
std::filesystem::path picturesFolder(const std::filesystem::path& configHome) {
    if (auto p = absoluteEnv("XDG_PICTURES_DIR")) return *p;
    std::ifstream in(configHome / "user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            return rest.empty() ? homeFolder() : homeFolder() / std::filesystem::path(rest).relative_path();
        }
        if (std::filesystem::path(value).is_absolute()) return value;
    }
    return homeFolder() / "Pictures";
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

Sandbox Sandbox::fromEnvironment() {
    const auto data = xdgFolder("XDG_DATA_HOME", ".local/share") / kApplicationName;
    const auto configHome = xdgFolder("XDG_CONFIG_HOME", ".config");
    Sandbox s;
    s.documents = data / "Documents";
    s.library = data / "Library";
    s.caches = xdgFolder("XDG_CACHE_HOME", ".cache") / kApplicationName;
    s.preferences = configHome / kApplicationName;
    if (auto runtime = absoluteEnv("XDG_RUNTIME_DIR")) {
        s.tmp = *runtime / kApplicationName;
    } else {
        s.tmp = std::filesystem::temp_directory_path() / (std::string(kApplicationName) + "-" + std::to_string(::getuid()));
    }
    s.photoLibrary = picturesFolder(configHome) / kApplicationName;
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
            makePrivateFolder(tmp, ec);
            if (const std::filesystem::path usable = usableTmp(); usable != tmp) {
                if (refusal) *refusal = privateFolderProblem(tmp).value_or(tmp.string());
                tmp = usable;
                makePrivateFolder(tmp, ec);
            }
            if (!ec) problem = privateFolderProblem(tmp);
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
    return xdgFolder("XDG_CACHE_HOME", ".cache") / kApplicationName /
           ("tmp-" + std::to_string(std::hash<std::string>{}(tmp.string())));
}

std::filesystem::path Sandbox::usableTmp() const {
    std::error_code ec;
    // A missing tmp is made private at the start; only what someone put there is refused.
    if (std::filesystem::symlink_status(tmp, ec).type() == std::filesystem::file_type::not_found) return tmp;
    return privateFolderProblem(tmp) ? tmpStandIn() : tmp;
}

Sandbox currentSandbox() {
    std::lock_guard lock(sandboxMutex());
    auto& s = installedSandbox();
    if (!s) s = Sandbox::fromEnvironment();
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
