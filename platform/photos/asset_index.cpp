#include "platform/photos/asset_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <limits>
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
CREATE TABLE IF NOT EXISTS pending (
    seq           INTEGER PRIMARY KEY AUTOINCREMENT,
    action        TEXT NOT NULL CHECK (action IN ('create', 'remove')),
    id            TEXT NOT NULL,
    creation_date INTEGER NOT NULL,
    media_type    TEXT NOT NULL CHECK (media_type IN ('image', 'video')),
    file_name     TEXT NOT NULL,
    pixel_width   INTEGER NOT NULL DEFAULT 0,
    pixel_height  INTEGER NOT NULL DEFAULT 0,
    duration      REAL NOT NULL DEFAULT 0,
    latitude      REAL,
    longitude     REAL,
    source        INTEGER NOT NULL DEFAULT 1,
    moved_from    TEXT NOT NULL DEFAULT '',
    remove_path   TEXT NOT NULL DEFAULT ''
);
)sql";

constexpr const char* kColumns =
    "id, creation_date, media_type, file_name, pixel_width, pixel_height, duration, latitude, longitude, source";

// Dates outside what a time point holds (about 292 years either side of 1970) are brought to its edge.
constexpr std::int64_t kMaxMillis = std::numeric_limits<std::int64_t>::max() / 1'000'000;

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
    a.creationDate = TimePoint(std::chrono::milliseconds(std::clamp<std::int64_t>(sqlite3_column_int64(s, 1), -kMaxMillis, kMaxMillis)));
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

ErrorCode errorCodeOf(int sqliteCode) {
    switch (sqliteCode & 0xFF) {
        case SQLITE_FULL: return ErrorCode::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM: return ErrorCode::NotWritable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return ErrorCode::Busy;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR: return ErrorCode::Io;
        default: return ErrorCode::Database;
    }
}

bool isDenial(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// A file SQLite cannot open says why in the system's error: a denial is a folder or file that may
// not be written; anything else (a folder in its place, a name too long) is no place for an index.
ErrorCode openErrorCodeOf(sqlite3* db, int sqliteCode) {
    if ((sqliteCode & 0xFF) == SQLITE_CANTOPEN && db && isDenial(sqlite3_system_errno(db))) return ErrorCode::NotWritable;
    return errorCodeOf(sqliteCode);
}

// The ten columns of kColumns as parameters 1 to 10.
void bindAsset(sqlite3_stmt* s, const Asset& a) {
    bindText(s, 1, a.localIdentifier);
    sqlite3_bind_int64(s, 2, toMillis(a.creationDate));
    sqlite3_bind_text(s, 3, mediaTypeText(a.mediaType), -1, SQLITE_STATIC);
    bindText(s, 4, a.fileName);
    sqlite3_bind_int(s, 5, a.pixelWidth);
    sqlite3_bind_int(s, 6, a.pixelHeight);
    sqlite3_bind_double(s, 7, a.duration);
    bindLocation(s, 8, a.location);
    sqlite3_bind_int(s, 10, static_cast<int>(a.source));
}

}  // namespace

std::unique_ptr<AssetIndex> AssetIndex::open(const std::filesystem::path& file, Error* error,
                                             std::chrono::milliseconds busyTimeout) {
    auto fail = [&](ErrorCode code, std::string message) -> std::unique_ptr<AssetIndex> {
        if (error) *error = Error{code, std::move(message)};
        return nullptr;
    };
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        return fail(isDenial(ec.value()) ? ErrorCode::NotWritable : ErrorCode::Io,
                    "cannot create " + file.parent_path().string() + ": " + ec.message());
    }
    if (std::filesystem::is_directory(file, ec)) return fail(ErrorCode::Io, file.string() + " is a folder");
    sqlite3* db = nullptr;
    if (const int rc = sqlite3_open_v2(file.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        rc != SQLITE_OK) {
        const ErrorCode code = db ? openErrorCodeOf(db, rc) : ErrorCode::Io;
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return fail(code, "cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    std::unique_ptr<AssetIndex> index(new AssetIndex(db));
    // A file the process may not write opens read-only without a word; every change would fail.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(ErrorCode::NotWritable, file.string() + " is read-only");
    if (Error e = index->exec(kSchema)) return fail(e.code, file.string() + ": " + e.message);
    if (Error e = index->check()) return fail(e.code, file.string() + ": " + e.message);
    return index;
}

Error AssetIndex::check() {
    Statement s(db_, "PRAGMA quick_check");
    if (!s.ok()) return dbError("check");
    if (sqlite3_step(s.get()) != SQLITE_ROW) return dbError("check");
    const std::string verdict = columnText(s.get(), 0);
    if (verdict != "ok") return Error{ErrorCode::Database, "damaged index: " + verdict};
    return {};
}

AssetIndex::~AssetIndex() { sqlite3_close(db_); }

Error AssetIndex::dbError(const std::string& what) const {
    return Error{errorCodeOf(sqlite3_errcode(db_)), what + ": " + sqlite3_errmsg(db_)};
}

Error AssetIndex::exec(const char* sql) {
    char* message = nullptr;
    if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
        Error e{openErrorCodeOf(db_, rc), message ? message : "sqlite error"};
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
    bindAsset(s.get(), a);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("insert " + a.localIdentifier);
    return {};
}

Error AssetIndex::addPending(PendingChange& change) {
    Statement s(db_, std::string("INSERT INTO pending (") + kColumns +
                         ", moved_from, remove_path, action) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (!s.ok()) return dbError("journal");
    bindAsset(s.get(), change.asset);
    bindText(s.get(), 11, change.movedFrom.string());
    bindText(s.get(), 12, change.removePath.string());
    sqlite3_bind_text(s.get(), 13, change.action == PendingChange::Action::Create ? "create" : "remove", -1, SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("journal " + change.asset.fileName);
    change.seq = sqlite3_last_insert_rowid(db_);
    return {};
}

Error AssetIndex::removePending(std::int64_t seq) {
    Statement s(db_, "DELETE FROM pending WHERE seq = ?1");
    if (!s.ok()) return dbError("journal");
    sqlite3_bind_int64(s.get(), 1, seq);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("journal");
    return {};
}

std::vector<PendingChange> AssetIndex::pending() const {
    Statement s(db_, std::string("SELECT ") + kColumns + ", moved_from, remove_path, action, seq FROM pending ORDER BY seq");
    std::vector<PendingChange> out;
    if (!s.ok()) return out;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        PendingChange c;
        c.asset = readAsset(s.get());
        c.movedFrom = columnText(s.get(), 10);
        c.removePath = columnText(s.get(), 11);
        c.action = columnText(s.get(), 12) == "remove" ? PendingChange::Action::Remove : PendingChange::Action::Create;
        c.seq = sqlite3_column_int64(s.get(), 13);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<std::string> AssetIndex::namedFiles() const {
    Statement s(db_, "SELECT file_name FROM assets UNION SELECT file_name FROM pending");
    std::vector<std::string> out;
    if (!s.ok()) return out;
    while (sqlite3_step(s.get()) == SQLITE_ROW) out.push_back(columnText(s.get(), 0));
    return out;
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
