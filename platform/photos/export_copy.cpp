#include "platform/photos/export_copy.h"

#include <system_error>

#include "platform/photos/file_names.h"
#include "platform/photos/file_transfer.h"

namespace photos {

std::variant<std::filesystem::path, Error> exportCopy(const std::filesystem::path& assetFile,
                                                      const std::filesystem::path& cachesFolder,
                                                      const std::string& name) {
    if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
    std::error_code ec;
    std::filesystem::create_directories(cachesFolder, ec);
    if (ec) return Error{ErrorCode::Io, "cannot create " + cachesFolder.string() + ": " + ec.message()};
    Placed temp = copyNewFile(assetFile, cachesFolder, name + ".part");
    if (auto* e = std::get_if<Error>(&temp)) return *e;
    const auto& tempPath = std::get<std::filesystem::path>(temp);
    const auto target = cachesFolder / name;
    std::filesystem::rename(tempPath, target, ec);
    if (ec) {
        std::filesystem::remove(tempPath, ec);
        return Error{ErrorCode::Io, "cannot write " + target.string()};
    }
    return target;
}

}  // namespace photos
