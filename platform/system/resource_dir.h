#pragma once

#include <filesystem>

namespace sys {

// Where the resources are: $TARVO_RESOURCE_DIR when set, else "resources" beside the running
// program, else <prefix>/share/TarvoCameraHD-resources of an installed program, else the build's
// resource folder.
std::filesystem::path resourceDir();

inline constexpr const char* kInstalledResourceFolder = "TarvoCameraHD-resources";

}  // namespace sys
