#include "app/shared/ResourceFiles.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace app {

std::filesystem::path resourceDirectory() {
    if (const char* env = std::getenv("TARVO_RESOURCE_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "resources";
        if (std::filesystem::is_directory(beside, ec)) {
            return beside;
        }
    }
    return TARVO_RESOURCE_DIR;
}

std::filesystem::path imageFile(std::string_view name) {
    std::filesystem::path file(name);
    if (!file.has_extension()) {
        file += ".png";
    }
    return resourceDirectory() / "images" / file;
}

std::filesystem::path soundFile(std::string_view name, std::string_view type) {
    std::string file(name);
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    return resourceDirectory() / "sounds" / file;
}

}  // namespace app
