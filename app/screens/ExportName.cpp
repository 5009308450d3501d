/*
 * Plans a share's file in Caches. It keeps the earlier copy's name for deletion only when that
 * name passes isSafeFileName, and names the new copy after the asset file's last path component
 * when that passes too.
 */
#include "app/screens/ExportName.h"

#include "platform/photos/file_names.h"

namespace screens {

ExportPlan planExport(const std::string& storedPrevious, const std::optional<std::filesystem::path>& assetFile,
                      bool png) {
    ExportPlan plan;
    if (!storedPrevious.empty() && photos::isSafeFileName(storedPrevious)) plan.deletePrevious = storedPrevious;
    const std::string name = assetFile ? assetFile->filename().string() : std::string();
    // Example: "/lib/IMG_0001.HEIC" gives "IMG_0001.HEIC". A missing or rejected name falls back
    // to the photo name with a PNG or JPEG extension.
    plan.name = photos::isSafeFileName(name) ? name : png ? "photo.png" : "photo.jpg";
    return plan;
}

}  // namespace screens
