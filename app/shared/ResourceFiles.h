#pragma once

#include <filesystem>
#include <string_view>

namespace app {

// Makes the built resources (sys::resourceDir()) the ones the process uses: pictures by name
// through ui::imageNamed (the "<stem>@2x.png" files), and the string table of `lang` for
// localized(). False when that string table is missing; lookups then show their keys.
bool installResources(std::string_view lang);

// <resources>/sounds/<name>.<type>, e.g. soundFile("cameraSound9", "caf").
std::filesystem::path soundFile(std::string_view name, std::string_view type);

}  // namespace app
