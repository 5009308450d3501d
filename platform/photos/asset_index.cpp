#include "platform/photos/asset_index.h"

#include <sqlite3.h>

#include <system_error>

namespace photos {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS assets (
    id            TEXT PRIMARY KEY NOT NULL,
    creation_date INTEGER NOT NULL,
    media_type    TEXT NOT NULL CHECK (media_type IN ('image', 'video')),
    file_name     TEXT NOT NULL,
    pixel_width   INTEGER NOT NULL DEFAULT 0,
    pixel_height  INTEGER NOT NULL DEFAULT 0,
    duration      REAL NOT NULL DEFAULT 0,
    latitude      REAL,
    longitude     REAL,
    source        INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS assets_by_date ON assets (creation_date);
)sql";

constexpr const char* kColumns =
    "id, creation_date, media_type, file_name, pixel_width, pixel_height, duration, latitude, longitude, source";

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

const char* mediaTypeText(MediaType t) { return t == MediaType::Video ? "video" : "image"; }

std::int64_t toMillis(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* text = sqlite3_column_text(s, i);
    return text ? reinterpret_cast<const char*>(text) : std::string{};
}

Asset readAsset(sqlite3_stmt* s) {
    Asset a;
    a.localIdentifier = columnText(s, 0);
    a.creationDate = TimePoint(std::chrono::milliseconds(sqlite3_column_int64(s, 1)));
    a.mediaType = columnText(s, 2) == "video" ? MediaType::Video : MediaType::Image;
    a.fileName = columnText(s, 3);
    a.pixelWidth = sqlite3_column_int(s, 4);
    a.pixelHeight = sqlite3_column_int(s, 5);
    a.duration = sqlite3_column_double(s, 6);
    if (sqlite3_column_type(s, 7) != SQLITE_NULL && sqlite3_column_type(s, 8) != SQLITE_NULL) {
        a.location = Location{sqlite3_column_double(s, 7), sqlite3_column_double(s, 8)};
    }
    const int source = sqlite3_column_int(s, 9);
    a.source = source == 2 ? AssetSource::CloudShared : source == 3 ? AssetSource::Synced : AssetSource::UserLibrary;
    return a;
}

void bindLocation(sqlite3_stmt* s, int first, const std::optional<Location>& location) {
    if (location) {
        sqlite3_bind_double(s, first, location->latitude);
        sqlite3_bind_double(s, first + 1, location->longitude);
    } else {
        sqlite3_bind_null(s, first);
        sqlite3_bind_null(s, first + 1);
    }
}

void bindText(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<AssetIndex> AssetIndex::open(const std::filesystem::path& file, Error* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<AssetIndex> {
        if (error) *error = Error{ErrorCode::Database, std::move(message)};
        return nullptr;
    };
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create " + file.parent_path().string() + ": " + ec.message());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return fail("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<AssetIndex> index(new AssetIndex(db));
    if (Error e = index->exec(kSchema)) return fail(e.message);
    return index;
}

AssetIndex::~AssetIndex() { sqlite3_close(db_); }

Error AssetIndex::dbError(const std::string& what) const {
    return Error{ErrorCode::Database, what + ": " + sqlite3_errmsg(db_)};
}

Error AssetIndex::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Error e{ErrorCode::Database, message ? message : "sqlite error"};
        sqlite3_free(message);
        return e;
    }
    return {};
}

Error AssetIndex::begin() { return exec("BEGIN IMMEDIATE"); }
Error AssetIndex::commit() { return exec("COMMIT"); }
void AssetIndex::rollback() { exec("ROLLBACK"); }

Error AssetIndex::insert(const Asset& a) {
    Statement s(db_, std::string("INSERT INTO assets (") + kColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!s.ok()) return dbError("insert");
    bindText(s.get(), 1, a.localIdentifier);
    sqlite3_bind_int64(s.get(), 2, toMillis(a.creationDate));
    sqlite3_bind_text(s.get(), 3, mediaTypeText(a.mediaType), -1, SQLITE_STATIC);
    bindText(s.get(), 4, a.fileName);
    sqlite3_bind_int(s.get(), 5, a.pixelWidth);
    sqlite3_bind_int(s.get(), 6, a.pixelHeight);
    sqlite3_bind_double(s.get(), 7, a.duration);
    bindLocation(s.get(), 8, a.location);
    sqlite3_bind_int(s.get(), 10, static_cast<int>(a.source));
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("insert " + a.localIdentifier);
    return {};
}

Error AssetIndex::remove(const std::string& localIdentifier) {
    Statement s(db_, "DELETE FROM assets WHERE id = ?1");
    if (!s.ok()) return dbError("delete");
    bindText(s.get(), 1, localIdentifier);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("delete " + localIdentifier);
    if (sqlite3_changes(db_) == 0) return Error{ErrorCode::AssetNotFound, "no asset " + localIdentifier};
    return {};
}

Error AssetIndex::updateLocation(const std::string& localIdentifier, const std::optional<Location>& location) {
    Statement s(db_, "UPDATE assets SET latitude = ?2, longitude = ?3 WHERE id = ?1");
    if (!s.ok()) return dbError("update");
    bindText(s.get(), 1, localIdentifier);
    bindLocation(s.get(), 2, location);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("update " + localIdentifier);
    if (sqlite3_changes(db_) == 0) return Error{ErrorCode::AssetNotFound, "no asset " + localIdentifier};
    return {};
}

std::optional<Asset> AssetIndex::find(const std::string& localIdentifier) const {
    Statement s(db_, std::string("SELECT ") + kColumns + " FROM assets WHERE id = ?1");
    if (!s.ok()) return std::nullopt;
    bindText(s.get(), 1, localIdentifier);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return readAsset(s.get());
}

std::vector<Asset> AssetIndex::fetch(const FetchOptions& options) const {
    // Only fixed SQL text is chosen here; the values are bound.
    std::string sql = std::string("SELECT ") + kColumns + " FROM assets WHERE (?1 IS NULL OR media_type = ?1)";
    sql += options.ascending ? " ORDER BY creation_date ASC, rowid ASC" : " ORDER BY creation_date DESC, rowid DESC";
    sql += " LIMIT ?2";
    Statement s(db_, sql);
    std::vector<Asset> out;
    if (!s.ok()) return out;
    if (options.mediaType) sqlite3_bind_text(s.get(), 1, mediaTypeText(*options.mediaType), -1, SQLITE_STATIC);
    sqlite3_bind_int64(s.get(), 2, options.limit == 0 ? -1 : static_cast<sqlite3_int64>(options.limit));
    while (sqlite3_step(s.get()) == SQLITE_ROW) out.push_back(readAsset(s.get()));
    return out;
}

std::size_t AssetIndex::count(std::optional<MediaType> mediaType) const {
    Statement s(db_, "SELECT COUNT(*) FROM assets WHERE (?1 IS NULL OR media_type = ?1)");
    if (!s.ok()) return 0;
    if (mediaType) sqlite3_bind_text(s.get(), 1, mediaTypeText(*mediaType), -1, SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(s.get(), 0));
}

}  // namespace photos
