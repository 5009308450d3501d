#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sys {

// The folders the application keeps its files in. Below a home root (--home DIR) they have the
// phone layout; without one they sit below the user's XDG folders.
struct Sandbox {
    std::filesystem::path documents;     // Documents
    std::filesystem::path library;       // Library
    std::filesystem::path caches;        // Library/Caches
    std::filesystem::path preferences;   // Library/Preferences: the user-defaults suites
    std::filesystem::path tmp;           // tmp
    std::filesystem::path photoLibrary;  // the photo library's asset files (Pictures)
    std::filesystem::path photoIndex;    // the photo library's index folder (Library/Photos)
    std::filesystem::path analytics;     // Library/Analytics

    static Sandbox underHome(const std::filesystem::path& home);
    // The XDG folders of the current user (XDG_DATA_HOME, XDG_CACHE_HOME, XDG_CONFIG_HOME,
    // XDG_RUNTIME_DIR, the Pictures folder of user-dirs.dirs), each with the application's name.
    // Nothing when the user has no home folder (no HOME and no password entry), with `problem`
    // saying so.
    static std::optional<Sandbox> fromEnvironment(std::string* problem = nullptr);

    // Creates every folder; false when one could not be made, with `failure` naming the first such
    // folder and why. The temporary folder holds the instance socket, so only this user's private
    // folder serves: a missing one is made open to its owner only, and when what is at `tmp` is
    // refused (a link, another user's, open to others) it is left untouched, or when it cannot be
    // made (a full or read-only file system), `tmp` becomes tmpStandIn(), with `refusal` saying why
    // once the stand-in serves (when it cannot be had either, `failure` names both).
    bool createFolders(std::string* failure = nullptr, std::string* refusal = nullptr);

    // What serves for a refused `tmp`: a folder in the cache folder named after `tmp`, so that every
    // start on the same tmp finds the same one.
    std::filesystem::path tmpStandIn() const;
};

inline constexpr const char* kApplicationName = "TarvoCameraHD";

// The process-wide sandbox; fromEnvironment() until one is installed. A program whose user may have
// no home installs one first (or ends): without a home this ends the process.
Sandbox currentSandbox();
void setCurrentSandbox(Sandbox sandbox);

// Installs a sandbox for a scope (a test, a run) and puts the previous one back.
class SandboxScope {
public:
    explicit SandboxScope(Sandbox sandbox);
    ~SandboxScope();
    SandboxScope(const SandboxScope&) = delete;
    SandboxScope& operator=(const SandboxScope&) = delete;

private:
    std::optional<Sandbox> previous_;
};

}  // namespace sys
