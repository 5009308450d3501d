#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/photos/asset_index.h"
#include "platform/photos/change_requests.h"

namespace photos {

struct CommitResult {
    Error error;
    std::vector<std::string> insertedIds;
    std::vector<std::string> removedIds;
    std::vector<std::string> changedIds;
};

// Carries out the requests of one change block against the library folder and its index, all or
// nothing: on failure every file placed is taken back out, moved sources return where they were
// and the index is unchanged. New assets are dated from their EXIF DateTimeOriginal, else from
// `clock`'s wall time.
CommitResult commitChanges(AssetIndex& index, const std::filesystem::path& folder, const core::Clock& clock,
                           const std::vector<ChangeRequests::Request>& requests);

}  // namespace photos
