#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "platform/photos/types.h"

namespace photos {

// Puts a file into `dir` under `name`, or under the first free alternate name when `name` is
// taken: an existing file is never replaced. The result is the path used, or why it failed; on
// failure nothing is left behind in `dir` and a source file is untouched.
using Placed = std::variant<std::filesystem::path, Error>;

Placed writeNewFile(const std::filesystem::path& dir, const std::string& name, std::span<const std::uint8_t> bytes);
// Moves `source` in (a rename within one file system, a copy and removal across them).
Placed moveNewFile(const std::filesystem::path& source, const std::filesystem::path& dir, const std::string& name);
// Copies `source` in; the source stays.
Placed copyNewFile(const std::filesystem::path& source, const std::filesystem::path& dir, const std::string& name);

// Tries `name` and its alternates in turn; `attempt` returns 0 on success, EEXIST when the name is
// taken, any other errno to give up.
Placed placeUnderFreeName(const std::filesystem::path& dir, const std::string& name,
                          const std::function<int(const std::filesystem::path&)>& attempt);

}  // namespace photos
