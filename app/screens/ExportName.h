#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace screens {

// What a share writes into the Caches folder: the copy's name, and the earlier copy to delete.
struct ExportPlan {
    // The earlier copy's stored name when it is a plain file name; anything else is ignored.
    std::optional<std::string> deletePrevious;
    std::string name;
};

// The copy keeps the library file's name, or is "photo.jpg" ("photo.png" for a PNG) without one.
ExportPlan planExport(const std::string& storedPrevious, const std::optional<std::filesystem::path>& assetFile,
                      bool png = false);

}  // namespace screens
