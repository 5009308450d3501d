#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/photos/asset_index.h"

namespace photos {

// Opens the index of a library and brings it in line with the folder: a damaged or unwritable
// index is moved aside and built again, changes a stopped process left half done are finished
// (their file is in place) or taken back (it is not), and files in the folder that no row names
// are taken in. An index that cannot be read while it is repaired is built again like a damaged
// one. `notes` gets one line for each thing that was done. Null with `error` set when no usable
// index can be had.
std::unique_ptr<AssetIndex> openAndRepair(const std::filesystem::path& indexFile, const std::filesystem::path& folder,
                                          std::vector<std::string>& notes, Error* error,
                                          std::chrono::milliseconds busyTimeout = AssetIndex::kBusyTimeout);

// Finishes or takes back the pending changes; `finished` gets how many there were.
Error finishPendingChanges(AssetIndex& index, const std::filesystem::path& folder, int& finished);

// Gives a row to every photo or movie in the folder that no row names, dated from its EXIF date
// or else from the file's modification time; `adopted` gets how many were taken in. Nothing is
// taken in when the names the index holds cannot be read.
Error adoptOrphanFiles(AssetIndex& index, const std::filesystem::path& folder, int& adopted);

}  // namespace photos
