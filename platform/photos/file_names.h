#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace photos {

// A plain file name: not empty, no path separator, not "." or "..", no ".." inside, no NUL.
bool isSafeFileName(std::string_view name);

// The number of a library file name "IMG_<digits>...", e.g. 41 for "IMG_0041.MOV".
std::optional<int> assetNumber(std::string_view name);

// The highest asset number among the files in `dir` (0 when none or no folder).
int highestAssetNumber(const std::filesystem::path& dir);

// "IMG_0042.JPG" for (42, ".JPG").
std::string numberedName(int number, std::string_view extension);

// The name used when `name` is taken: "IMG_0012.MOV" -> "IMG_0012_2.MOV" for k = 2.
std::string alternateName(std::string_view name, int k);

}  // namespace photos
