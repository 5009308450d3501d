#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/photos/types.h"

namespace photos {

// Files are written under a hidden name in the destination folder first and take their real name
// in one step, so a real name always holds a whole file. What a killed process left under such a
// name is removed the next time the library opens.
inline constexpr std::string_view kPlacingPrefix = ".placing-";

// Puts a file in at exactly `dst`, which must not exist yet (an existing file is never replaced).
// On failure nothing is left at `dst` and a source file is untouched.
Error writeFileAt(const std::filesystem::path& dst, std::span<const std::uint8_t> bytes);
// Moves `source` to `dst` (a hard link and removal within one file system, a copy across them).
Error moveFileTo(const std::filesystem::path& source, const std::filesystem::path& dst);
// Makes `dst` from what `fill` writes into the hidden file it is given.
Error placeFilled(const std::filesystem::path& dst, const std::function<Error(const std::filesystem::path&)>& fill);
Error copyFileTo(const std::filesystem::path& source, const std::filesystem::path& dst);

// Whether two files hold the same bytes.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes the hidden files of placements that never ended.
void removeStalePlacings(const std::filesystem::path& dir);

// "what: reason", with the code telling a full disk and a folder that may not be written apart.
Error fileError(const std::string& what, int err);

}  // namespace photos
