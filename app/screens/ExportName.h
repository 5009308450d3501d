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

// The copy keeps the library file's name (its bytes are that file's, so the extension matches),
// or "photo.jpg" without one.
ExportPlan planExport(const std::string& storedPrevious, const std::optional<std::filesystem::path>& assetFile);

}  // namespace screens
