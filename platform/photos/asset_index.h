#pragma once

#include <chrono>
#include <cstdint>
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

// A change the library has promised but not finished: a file to put in under `asset.fileName`
// (with `asset` as its row once it is there), or a file to take out. Written in the transaction
// that decides the change, removed once it is done.
struct PendingChange {
    enum class Action { Create, Remove };
    std::int64_t seq = 0;
    Action action = Action::Create;
    // Create: the row to come. Remove: the name kept taken meanwhile; for the source of a new
    // photo, the file it became, and the source only goes while it still holds the same bytes.
    Asset asset;
    std::filesystem::path movedFrom;  // Create: the source that goes once the file is in
    std::filesystem::path removePath; // Remove: the file that goes
};

// The SQLite index of the library: one row per asset. Every value goes in as a bound parameter.
// Not thread-safe on its own; the library serialises access.
class AssetIndex {
public:
    // How long a statement waits for another connection's lock before it fails as Busy.
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};

    // Opens or creates the index file (and its folder); null with `error` set on failure:
    // Database only for a file SQLite finds damaged or not a database at all, or whose tables are
    // not the ones the library reads and writes (see checkShape), NotWritable for one
    // that may not be written (or a folder that may not be), Busy for one another process keeps
    // locked past `busyTimeout`, Io for a place that cannot be opened as a file at all.
    static std::unique_ptr<AssetIndex> open(const std::filesystem::path& file, Error* error,
                                            std::chrono::milliseconds busyTimeout = kBusyTimeout);
    ~AssetIndex();
    AssetIndex(const AssetIndex&) = delete;
    AssetIndex& operator=(const AssetIndex&) = delete;

    Error begin();
    Error commit();
    void rollback();

    Error insert(const Asset& asset);
    Error remove(const std::string& localIdentifier);
    Error updateLocation(const std::string& localIdentifier, const std::optional<Location>& location);

    // Reads fill their answer and return no error, or return the error and leave it empty: a
    // statement that cannot be prepared or stepped is never an empty answer.
    Error find(const std::string& localIdentifier, std::optional<Asset>& asset) const;
    Error fetch(const FetchOptions& options, std::vector<Asset>& assets) const;
    Error count(std::optional<MediaType> mediaType, std::size_t& n) const;
    // Every file name an asset row or a pending change names.
    Error namedFiles(std::vector<std::string>& names) const;

    Error addPending(PendingChange& change);  // sets change.seq
    Error removePending(std::int64_t seq);
    Error pending(std::vector<PendingChange>& changes) const;

private:
    explicit AssetIndex(sqlite3* db) : db_(db) {}
    Error exec(const char* sql);
    Error check();
    Error checkShape();
    Error dbError(const std::string& what) const;

    sqlite3* db_ = nullptr;
};

}  // namespace photos
