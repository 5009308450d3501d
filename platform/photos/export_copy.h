#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "platform/photos/types.h"

namespace photos {

// Copies a library file to `cachesFolder`/`name` for sharing, replacing an earlier copy of that
// name (written to a temporary file first, so a reader never sees half a copy). `name` must be a
// plain file name. The result is the copy's path or why it failed.
std::variant<std::filesystem::path, Error> exportCopy(const std::filesystem::path& assetFile,
                                                      const std::filesystem::path& cachesFolder,
                                                      const std::string& name);

}  // namespace photos
