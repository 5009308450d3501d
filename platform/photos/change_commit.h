#pragma once

#include <filesystem>
#include <functional>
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

// The points of a change that a process may die between. Whatever it dies at, the next open of
// the library finishes or takes back the change, so every file ends in exactly one row.
enum class CommitStep {
    IntentWritten,   // the files to come are named in the index as pending
    FilePlaced,      // one file has its name in the folder (once per file)
    IndexCommitted,  // the rows are in and the pending entries of the new files gone
    FileRemoved,     // one deleted asset's file is gone (once per file)
};
using CommitHook = std::function<void(CommitStep)>;

// Carries out a pending removal (see PendingChange).
void carryOutRemoval(const std::filesystem::path& folder, const PendingChange& removal);

// Carries out the requests of one change block against the library folder and its index, all or
// nothing: on failure every file placed is taken back out, moved sources return where they were
// and the index is unchanged. New assets are dated from their EXIF DateTimeOriginal (photos) or
// their header's creation time (movies), else from `clock`'s wall time. A new file never takes a
// name that a file or a row already has. The source a new asset came from goes as a pending
// removal committed with its row, so a stopped save never leaves it behind to be saved a second
// time. `hook` (may be empty) is called at each step.
CommitResult commitChanges(AssetIndex& index, const std::filesystem::path& folder, const core::Clock& clock,
                           const std::vector<ChangeRequests::Request>& requests, const CommitHook& hook);

}  // namespace photos
