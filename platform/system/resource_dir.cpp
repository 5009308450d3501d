#include "platform/system/resource_dir.h"

#include <cstdlib>
#include <system_error>

namespace sys {

std::filesystem::path resourceDir() {
    if (const char* env = std::getenv("TARVO_RESOURCE_DIR"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "resources";
        if (std::filesystem::is_directory(beside, ec)) return beside;
        // Installed: <prefix>/bin/<program> and <prefix>/share/TarvoCameraHD-resources, a folder of
        // its own: <prefix>/share/TarvoCameraHD is the user's data folder when the prefix is ~/.local.
        const auto installed = exe.parent_path().parent_path() / "share" / kInstalledResourceFolder;
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return TARVO_RESOURCE_DIR;
}

}  // namespace sys
