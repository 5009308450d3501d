#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace sys {

// A file or folder exists at the path (symbolic links followed).
bool fileExists(const std::filesystem::path& path);
// Removes the file or the folder with everything in it; false when something is left.
bool removePath(const std::filesystem::path& path);
// Moves a file or folder; never replaces an existing target (false then, both left as they were).
// Works across file systems by copying and removing the source.
bool movePath(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes the bytes to a temporary file beside the target, flushes it and renames it over the target,
// which then has `mode`.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
// Removes the temporary files that writes of `file` cut short by a kill left beside it (the atomic
// writes' "NAME.tmp-XXXXXX" and the JPEG writer's ".NAME.XXXXXX", NAME being the file's name);
// returns how many went. Nothing else in the folder is touched: it may hold the person's own files.
// Call it before anything writes the file again.
int removeInterruptedWrites(const std::filesystem::path& file);
// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
// Free bytes for an unprivileged user on the volume holding the path; nothing when it cannot be asked.
std::optional<std::uint64_t> freeDiskBytes(const std::filesystem::path& path);

}  // namespace sys
