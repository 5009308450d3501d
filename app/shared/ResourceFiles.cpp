/*
 * Finds the built resource folder and hands it to the image library and the string table, and
 * builds sound-file paths inside it.
 */
#include "app/shared/ResourceFiles.h"

#include <string>

#include "app/shared/Localization.h"
#include "platform/system/resource_dir.h"
#include "platform/ui/image.h"

namespace app {

bool installResources(std::string_view lang) {
    const auto dir = sys::resourceDir();
    ui::ImageLibrary::shared().addFolder((dir / "images").string());
    return setLanguage(lang, dir);
}

std::filesystem::path soundFile(std::string_view name, std::string_view type) {
    std::string file(name);
    // An empty type gives the bare name, with no trailing dot.
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    return sys::resourceDir() / "sounds" / file;
}

}  // namespace app
