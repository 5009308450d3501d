/*
 * Validates the name, writes the bytes under a hidden name in the caches folder, then renames the
 * hidden file onto the final name.
 */
#include "platform/photos/export_copy.h"

#include <system_error>

#include "platform/photos/file_names.h"
#include "platform/photos/file_transfer.h"

namespace photos {

std::variant<std::filesystem::path, Error> exportCopy(std::span<const std::uint8_t> bytes,
                                                      const std::filesystem::path& cachesFolder,
                                                      const std::string& name) {
    if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
    std::error_code ec;
    std::filesystem::create_directories(cachesFolder, ec);
    if (ec) return Error{ErrorCode::Io, "cannot create " + cachesFolder.string() + ": " + ec.message()};
    // The hidden file sits in the same folder as the target, so the rename replaces the target in
    // one step.
    const auto hidden = cachesFolder / (std::string(kPlacingPrefix) + name);
    // What a killed share left under the hidden name is stale.
    std::filesystem::remove(hidden, ec);
    if (Error e = writeFileAt(hidden, bytes)) return e;
    const auto target = cachesFolder / name;
    // The rename replaces any earlier copy of that name.
    std::filesystem::rename(hidden, target, ec);
    if (ec) {
        std::filesystem::remove(hidden, ec);
        return Error{ErrorCode::Io, "cannot write " + target.string()};
    }
    return target;
}

}  // namespace photos
