#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/fetch.h"
#include "platform/photos/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace photos {

// The SQLite index of the library: one row per asset. Every value goes in as a bound parameter.
// Not thread-safe on its own; the library serialises access.
class AssetIndex {
public:
    // Opens or creates the index file (and its folder); null with `error` set on failure.
    static std::unique_ptr<AssetIndex> open(const std::filesystem::path& file, Error* error);
    ~AssetIndex();
    AssetIndex(const AssetIndex&) = delete;
    AssetIndex& operator=(const AssetIndex&) = delete;

    Error begin();
    Error commit();
    void rollback();

    Error insert(const Asset& asset);
    Error remove(const std::string& localIdentifier);
    Error updateLocation(const std::string& localIdentifier, const std::optional<Location>& location);

    std::optional<Asset> find(const std::string& localIdentifier) const;
    std::vector<Asset> fetch(const FetchOptions& options) const;
    std::size_t count(std::optional<MediaType> mediaType = std::nullopt) const;

private:
    explicit AssetIndex(sqlite3* db) : db_(db) {}
    Error exec(const char* sql);
    Error dbError(const std::string& what) const;

    sqlite3* db_ = nullptr;
};

}  // namespace photos
