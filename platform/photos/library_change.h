#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/fetch.h"

namespace photos {

// How one fetch result is touched by a change: its answer after the change and which of its
// assets came, went or were modified.
struct FetchResultChangeDetails {
    FetchResult fetchResultBeforeChanges;
    FetchResult fetchResultAfterChanges;
    std::vector<std::string> insertedIds;
    std::vector<std::string> removedIds;
    std::vector<std::string> changedIds;
};

// One committed change of the library, as observers receive it.
class LibraryChange {
public:
    LibraryChange(std::vector<std::string> inserted, std::vector<std::string> removed, std::vector<std::string> changed,
                  std::shared_ptr<const std::vector<Asset>> allAfterAscending);

    const std::vector<std::string>& insertedIds() const { return inserted_; }
    const std::vector<std::string>& removedIds() const { return removed_; }
    const std::vector<std::string>& changedIds() const { return changed_; }

    // Null when the change leaves `result` as it was.
    std::optional<FetchResultChangeDetails> changeDetailsFor(const FetchResult& result) const;

private:
    std::vector<std::string> inserted_;
    std::vector<std::string> removed_;
    std::vector<std::string> changed_;
    std::shared_ptr<const std::vector<Asset>> after_;
};

}  // namespace photos
