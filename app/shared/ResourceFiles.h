#pragma once

#include <filesystem>
#include <string_view>

namespace app {

// The folder of the built resources: $TARVO_RESOURCE_DIR when set, else "resources" beside the
// running program, else the build's own resource folder.
std::filesystem::path resourceDirectory();

// <resources>/images/<name>, ".png" added when the name has no extension. Every picture there is
// drawn at three pixels per point.
std::filesystem::path imageFile(std::string_view name);
inline constexpr double kImagePixelsPerPoint = 3.0;

// <resources>/sounds/<name>.<type>, e.g. soundFile("cameraSound9", "caf").
std::filesystem::path soundFile(std::string_view name, std::string_view type);

}  // namespace app
