#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A uid the password database does not know, from `first` on: a user no file here belongs to and
// who has no home.
inline std::optional<uid_t> unknownUid(uid_t first = 54321) {
    for (uid_t uid = first; uid < first + 80; ++uid) {
        if (!::getpwuid(uid)) return uid;
    }
    return std::nullopt;
}

// `args` run as the user `uid`, without groups (the caller is root).
inline std::vector<std::string> asUser(uid_t uid, std::vector<std::string> args = {}) {
    const std::string id = std::to_string(uid);
    args.insert(args.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    return args;
}

// A temporary folder every user can write to, as /tmp is, made in `dir`, which every user can then
// enter.
inline std::filesystem::path sharedTemporaryFolder(const std::filesystem::path& dir) {
    ::chmod(dir.c_str(), 0755);
    const std::filesystem::path shared = dir / "tmp";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    return shared;
}

}  // namespace test_support
