#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace sys {

// A folder only its owner may use, such as the one of the instance socket: what is in it is
// trusted to be this user's own, so one that someone else could put things in is refused, as
// other programs refuse their runtime folders.

// Makes `folder` (its parents as usual) open to its owner only, when it is missing, and closes one
// of the owner's that only the owner can write to; false, with `ec` set, when it cannot be made.
bool makePrivateFolder(const std::filesystem::path& folder, std::error_code& ec);

// Why `folder` is not such a folder: it is missing, a symbolic link or something other than a
// folder, another user's, or open to the group or to others. Nothing when it is one.
std::optional<std::string> privateFolderProblem(const std::filesystem::path& folder);

// Opens such a folder (O_PATH) so that what is in it is reached through /proc/self/fd/N/, a path
// that is short whatever the folder's own and that no later change of that path leads elsewhere;
// -1, with `problem` saying why as above, when it is not one.
int openPrivateFolder(const std::filesystem::path& folder, std::string& problem);

}  // namespace sys
