#pragma once

#include <optional>
#include <string>

#include "platform/photos/fetch.h"

namespace camera {

// What one newest-asset fetch gives the screen.
struct NewestAssetPick {
    int count = 0;                              // i_PHAssetCount
    std::optional<photos::Asset> show;          // the thumbnail's new asset
    std::optional<std::string> nextVideoName;   // s_NextVideoFileName, when there is an asset
};

// `ascending`: the library's assets by creation date, oldest first. With one user-library
// collection the newest of its assets is taken, and nameOnly leaves the thumbnail alone;
// otherwise assets shared from elsewhere are left out and the thumbnail is refreshed whatever
// nameOnly says. Both ways derive the next movie name, so movie names never repeat.
NewestAssetPick pickNewestAsset(const photos::FetchResult& ascending, int userLibraryCollections, bool nameOnly);

}  // namespace camera
