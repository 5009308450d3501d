/*
 * Answers fetches over an in-memory list by filtering and bounding it in the requested direction.
 */
#include "platform/photos/fetch.h"

#include <algorithm>

namespace photos {

bool FetchResult::contains(const std::string& localIdentifier) const {
    return std::any_of(assets_.begin(), assets_.end(),
                       [&](const Asset& a) { return a.localIdentifier == localIdentifier; });
}

FetchResult applyFetch(const std::vector<Asset>& allAscending, const FetchOptions& options) {
    std::vector<Asset> out;
    auto take = [&](const Asset& a) {
        // The limit counts only kept assets, so filtering by type happens before the cap applies.
        if (options.limit != 0 && out.size() >= options.limit) return;
        if (!options.mediaType || a.mediaType == *options.mediaType) out.push_back(a);
    };
    if (options.ascending) {
        for (const auto& a : allAscending) take(a);
    } else {
        // Walking in reverse also reverses the order of ties in creation date.
        for (auto it = allAscending.rbegin(); it != allAscending.rend(); ++it) take(*it);
    }
    return FetchResult(options, std::move(out));
}

}  // namespace photos
