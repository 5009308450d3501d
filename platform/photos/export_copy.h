#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>

#include "platform/photos/types.h"

namespace photos {

// Writes the bytes of a copy made for sharing to `cachesFolder`/`name`, replacing an earlier copy
// of that name (written to a hidden file first, so a reader never sees half a copy). `name` must
// be a plain file name. The result is the copy's path or why it failed.
std::variant<std::filesystem::path, Error> exportCopy(std::span<const std::uint8_t> bytes,
                                                      const std::filesystem::path& cachesFolder,
                                                      const std::string& name);

}  // namespace photos
