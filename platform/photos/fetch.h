#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/types.h"

namespace photos {

// Assets sorted by creation date (ties in the order they were added), optionally of one media type
// and at most `limit` of them (0: all).
struct FetchOptions {
    bool ascending = true;
    std::optional<MediaType> mediaType;
    std::size_t limit = 0;
    bool operator==(const FetchOptions&) const = default;
};

// The answer of one fetch: a snapshot that later changes do not alter. A fetch the index could not
// answer holds no assets and says why in error(): it is not an empty library.
class FetchResult {
public:
    FetchResult() = default;
    FetchResult(FetchOptions options, std::vector<Asset> assets, Error error = {})
        : options_(options), assets_(std::move(assets)), error_(std::move(error)) {}

    const FetchOptions& options() const { return options_; }
    const Error& error() const { return error_; }
    const std::vector<Asset>& assets() const { return assets_; }
    std::size_t count() const { return assets_.size(); }
    bool empty() const { return assets_.empty(); }
    const Asset& at(std::size_t i) const { return assets_.at(i); }
    const Asset* firstObject() const { return assets_.empty() ? nullptr : &assets_.front(); }
    const Asset* lastObject() const { return assets_.empty() ? nullptr : &assets_.back(); }
    bool contains(const std::string& localIdentifier) const;

private:
    FetchOptions options_;
    std::vector<Asset> assets_;
    Error error_;
};

// Applies `options` to every asset of the library in ascending order (creation date, then order
// added): the same answer the index gives for a fetch.
FetchResult applyFetch(const std::vector<Asset>& allAscending, const FetchOptions& options);

}  // namespace photos
