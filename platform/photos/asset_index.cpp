/*
 * Keeps photo and video records in an SQLite file, with an assets table of indexed items and a
 * pending journal of "create" and "remove" changes numbered by an ever-growing seq. open makes the
 * folder and file and refuses a file that opens read-only. It then creates any missing tables,
 * compares the tables found against the same schema built in a scratch database, and runs an
 * integrity check; any failure gives a null index and an Error. Every query prepares a scoped
 * Statement, binds values by position in kColumns order, and reads rows through readRows, where a
 * failed step counts as an error. Readers clear their output at the start and again on error, so a
 * caller never gets a partial result.
 */
#include "platform/photos/asset_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <system_error>

namespace photos {
namespace {

// Every table uses IF NOT EXISTS, so this runs on each open without touching existing data;
// checkShape runs the same text in memory as the reference shape. AUTOINCREMENT never reuses a
// seq, so ordering by seq gives the order in which changes were added.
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

// This order is a positional rule: bindAsset binds parameters 1 to 10 in it, readAsset reads
// columns 0 to 9 in it, and the pending queries put their extra columns after it, from 10 on.
constexpr const char* kColumns =
    "id, creation_date, media_type, file_name, pixel_width, pixel_height, duration, latitude, longitude, source";

// Dates outside what a time point holds (about 292 years either side of 1970) are brought to its edge.
constexpr std::int64_t kMaxMillis = std::numeric_limits<std::int64_t>::max() / 1'000'000;

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    // A failed prepare leaves stmt_ null, and the reason stays on the db handle for dbErrorOf;
    // finalising a null statement does nothing, so the destructor needs no special case.
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    // Copies are deleted so that each statement is finalised by exactly one owner.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Anything other than Video is written as "image", one of the two values the schema's CHECK
// allows.
const char* mediaTypeText(MediaType t) { return t == MediaType::Video ? "video" : "image"; }

// duration_cast truncates toward zero, so any precision finer than a millisecond is dropped before
// storing.
std::int64_t toMillis(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A NULL column comes back as an empty string.
std::string columnText(sqlite3_stmt* s, int i) {
    const auto* text = sqlite3_column_text(s, i);
    return text ? reinterpret_cast<const char*>(text) : std::string{};
}

Asset readAsset(sqlite3_stmt* s) {
    Asset a;
    a.localIdentifier = columnText(s, 0);
    // A stored value beyond the range, e.g. the largest 64-bit integer, becomes kMaxMillis before
    // it is turned into a time point.
    a.creationDate = TimePoint(std::chrono::milliseconds(std::clamp<std::int64_t>(sqlite3_column_int64(s, 1), -kMaxMillis, kMaxMillis)));
    a.mediaType = columnText(s, 2) == "video" ? MediaType::Video : MediaType::Image;
    a.fileName = columnText(s, 3);
    a.pixelWidth = sqlite3_column_int(s, 4);
    a.pixelHeight = sqlite3_column_int(s, 5);
    a.duration = sqlite3_column_double(s, 6);
    // A location is read only when both columns hold values; a row with just one of them reads as
    // having no location.
    if (sqlite3_column_type(s, 7) != SQLITE_NULL && sqlite3_column_type(s, 8) != SQLITE_NULL) {
        a.location = Location{sqlite3_column_double(s, 7), sqlite3_column_double(s, 8)};
    }
    const int source = sqlite3_column_int(s, 9);
    // 2 and 3 map to the two named sources; any other number, including the schema default 1,
    // reads as UserLibrary.
    a.source = source == 2 ? AssetSource::CloudShared : source == 3 ? AssetSource::Synced : AssetSource::UserLibrary;
    return a;
}

// Uses parameters first and first + 1; no location binds NULL to both, which readAsset reads back
// as no location.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as a path's string() can
    // die right after binding; the explicit length keeps any embedded NUL bytes.
    sqlite3_bind_text(s, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

ErrorCode errorCodeOf(int sqliteCode) {
    // The mask turns an extended code into its primary one, e.g. SQLITE_IOERR_READ (266) & 0xFF =
    // 10, SQLITE_IOERR, which gives Io.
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
    // sqlite3_system_errno is the operating system's error from the last failed file call on this
    // connection.
    if ((sqliteCode & 0xFF) == SQLITE_CANTOPEN && db && isDenial(sqlite3_system_errno(db))) return ErrorCode::NotWritable;
    return errorCodeOf(sqliteCode);
}

Error dbErrorOf(sqlite3* db, const std::string& what) {
    // Reads the connection's latest error, so it must be called before any other call on db
    // replaces it.
    return Error{errorCodeOf(sqlite3_errcode(db)), what + ": " + sqlite3_errmsg(db)};
}

// Steps `s` to its end, handing each row to `row`: a step that fails is an error, not the end.
template <typename Row>
Error readRows(sqlite3* db, const Statement& s, const std::string& what, Row&& row) {
    // A statement that failed to prepare has nothing to step, so the prepare's own error is
    // reported.
    if (!s.ok()) return dbErrorOf(db, what);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) row(s.get());
    // Any end other than SQLITE_DONE is an error, e.g. SQLITE_BUSY after the busy timeout, even if
    // some rows were already handed out.
    if (rc != SQLITE_DONE) return dbErrorOf(db, what);
    return {};
}

// A column as SQLite declares it.
struct Column {
    std::string name;
    std::string type;
    bool notNull = false;
    bool hasDefault = false;
    // The column's 1-based position in the primary key, 0 for a column that is not part of it.
    int keyPosition = 0;
};

// The columns of `table`; nothing when no table (a view, say) has that name.
Error columnsOf(sqlite3* db, const std::string& table, std::optional<std::vector<Column>>& columns) {
    // Reset first, so the caller sees nothing on error or when the name is not a table.
    columns.reset();
    Statement kind(db, "SELECT type FROM sqlite_master WHERE name = ?1");
    if (kind.ok()) bindText(kind.get(), 1, table);
    bool isTable = false;
    // A name missing from sqlite_master gives no rows and leaves isTable false, the same result as
    // an index or view of that name.
    if (Error e = readRows(db, kind, "shape of " + table, [&](sqlite3_stmt* s) { isTable = columnText(s, 0) == "table"; })) {
        return e;
    }
    if (!isTable) return {};
    // The table name is bound as a parameter; "notnull" is quoted because NOTNULL is an SQL
    // keyword.
    Statement info(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)");
    if (info.ok()) bindText(info.get(), 1, table);
    std::vector<Column> out;
    if (Error e = readRows(db, info, "shape of " + table, [&](sqlite3_stmt* s) {
            out.push_back(Column{columnText(s, 0), columnText(s, 1), sqlite3_column_int(s, 2) != 0,
                                 sqlite3_column_type(s, 3) != SQLITE_NULL, sqlite3_column_int(s, 4)});
        })) {
        return e;
    }
    columns = std::move(out);
    return {};
}

std::string upper(std::string text) {
    // Each byte goes through unsigned char so negative chars are not passed to toupper; only ASCII
    // letters change.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// How SQLite takes a declared type: what it converts the values put into the column to.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

// The tests run in SQLite's order and the first match wins: "FLOATING POINT" contains "INT" and so
// is Integer, "VARCHAR" is Text, an empty type is Blob and "DECIMAL" is Numeric.
Affinity affinityOf(const std::string& declared) {
    const std::string t = upper(declared);
    const auto has = [&t](const char* part) { return t.find(part) != std::string::npos; };
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (t.empty() || has("BLOB")) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    return Affinity::Numeric;
}

// What keeps `found` from serving as `wanted` in `table`; empty when it serves. Keys must be
// declared alike (only a column declared INTEGER is the row's own number), other columns must
// convert values alike (a date stored as text sorts as text), and a column the library leaves
// empty must take an empty value.
std::string mismatch(const std::string& table, const Column& wanted, const Column& found) {
    const std::string where = table + "." + wanted.name;
    // For example, an id declared "VARCHAR PRIMARY KEY" has the same key position and Text
    // affinity as the wanted "TEXT", but its different type name is still refused.
    if (found.keyPosition != wanted.keyPosition || (wanted.keyPosition > 0 && upper(found.type) != upper(wanted.type))) {
        return where + " is not the key it should be";
    }
    if (affinityOf(found.type) != affinityOf(wanted.type)) {
        return where + " is of type '" + found.type + "' instead of " + wanted.type;
    }
    // A nullable found column where the library wants NOT NULL is accepted; only the opposite,
    // e.g. a NOT NULL latitude, is refused because rows without a location store NULL there.
    if (found.notNull && !wanted.notNull) return where + " refuses the empty value the library stores in it";
    return {};
}

// Columns the library does not know are kept, as long as a row can be written without them.
std::string unknownMismatch(const std::string& table, const Column& found) {
    const std::string where = table + "." + found.name;
    if (found.keyPosition > 0) return where + " is part of the key";
    // Inserts name only known columns, so "tag TEXT NOT NULL" would fail every insert, while "tag
    // TEXT NOT NULL DEFAULT ''" passes.
    if (found.notNull && !found.hasDefault) return where + " needs a value the library does not give";
    return {};
}

// What keeps the table found under `table`'s name from serving as the one wanted; empty when it serves.
std::string tableMismatch(const std::string& table, const std::vector<Column>& wanted,
                          const std::optional<std::vector<Column>>& found) {
    // A view under the table's name leaves CREATE TABLE IF NOT EXISTS without effect, so it is
    // caught here as a missing table.
    if (!found) return table + " is not a table";
    const auto named = [](const std::vector<Column>& columns, const std::string& name) {
        return std::find_if(columns.begin(), columns.end(), [&name](const Column& c) { return c.name == name; });
    };
    // The first problem is returned: wanted columns in schema order first, then the extra columns.
    for (const Column& w : wanted) {
        const auto f = named(*found, w.name);
        if (f == found->end()) return table + " has no column " + w.name;
        if (std::string wrong = mismatch(table, w, *f); !wrong.empty()) return wrong;
    }
    for (const Column& f : *found) {
        if (named(wanted, f.name) != wanted.end()) continue;
        if (std::string wrong = unknownMismatch(table, f); !wrong.empty()) return wrong;
    }
    return {};
}

// The ten columns of kColumns as parameters 1 to 10.
void bindAsset(sqlite3_stmt* s, const Asset& a) {
    bindText(s, 1, a.localIdentifier);
    sqlite3_bind_int64(s, 2, toMillis(a.creationDate));
    // SQLITE_STATIC is enough because the text is a string literal that lives for the whole
    // program.
    sqlite3_bind_text(s, 3, mediaTypeText(a.mediaType), -1, SQLITE_STATIC);
    bindText(s, 4, a.fileName);
    sqlite3_bind_int(s, 5, a.pixelWidth);
    sqlite3_bind_int(s, 6, a.pixelHeight);
    sqlite3_bind_double(s, 7, a.duration);
    // The location takes parameters 8 and 9, so source comes next at 10.
    bindLocation(s, 8, a.location);
    sqlite3_bind_int(s, 10, static_cast<int>(a.source));
}

}  // namespace

// Each failure fills *error when error is given and returns null; the index is returned only after
// the file has passed every step.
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
    // A folder at the path is reported here, instead of through SQLite's less specific CANTOPEN.
    if (std::filesystem::is_directory(file, ec)) return fail(ErrorCode::Io, file.string() + " is a folder");
    sqlite3* db = nullptr;
    // CREATE makes the file when it is missing; FULLMUTEX serialises all use of the connection
    // across threads.
    if (const int rc = sqlite3_open_v2(file.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        rc != SQLITE_OK) {
        // SQLite returns a handle even when opening fails unless memory ran out, so a null db
        // means out of memory; the handle must be closed either way.
        const ErrorCode code = db ? openErrorCodeOf(db, rc) : ErrorCode::Io;
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return fail(code, "cannot open " + file.string() + ": " + message);
    }
    // A locked database is retried for up to busyTimeout before a call returns SQLITE_BUSY, which
    // becomes ErrorCode::Busy.
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    // From here the index owns db, so each fail below closes it through the destructor.
    std::unique_ptr<AssetIndex> index(new AssetIndex(db));
    // A file the process may not write opens read-only without a word; every change would fail.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(ErrorCode::NotWritable, file.string() + " is read-only");
    // The schema runs first so that both tables exist before checkShape compares them.
    if (Error e = index->exec(kSchema)) return fail(e.code, file.string() + ": " + e.message);
    if (Error e = index->checkShape()) return fail(e.code, file.string() + ": " + e.message);
    if (Error e = index->check()) return fail(e.code, file.string() + ": " + e.message);
    return index;
}

Error AssetIndex::check() {
    Statement s(db_, "PRAGMA quick_check");
    if (!s.ok()) return dbError("check");
    // quick_check returns at least one row; a single "ok" means no problems, and otherwise only
    // the first problem row is reported.
    if (sqlite3_step(s.get()) != SQLITE_ROW) return dbError("check");
    const std::string verdict = columnText(s.get(), 0);
    if (verdict != "ok") return Error{ErrorCode::Database, "damaged index: " + verdict};
    return {};
}

// Tables made by someone else, or by a program of another shape, under our names: every read or
// write of them would fail (or, worse, read as empty) until the index is built again.
Error AssetIndex::checkShape() {
    sqlite3* wanted = nullptr;
    // The reference shape comes from running kSchema in a scratch in-memory database, so it always
    // matches what open created.
    if (sqlite3_open_v2(":memory:", &wanted, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(wanted, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(wanted);
        return Error{ErrorCode::Io, "out of memory"};
    }
    std::vector<std::string> tables;
    // NOT LIKE 'sqlite%' skips internal tables such as sqlite_sequence, which AUTOINCREMENT adds.
    Error error = readRows(wanted, Statement(wanted, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"),
                           "schema", [&](sqlite3_stmt* s) { tables.push_back(columnText(s, 0)); });
    for (const auto& table : tables) {
        if (error) break;
        std::optional<std::vector<Column>> want;
        std::optional<std::vector<Column>> have;
        // An Error converts to true when it holds a failure, so the first failing lookup ends the
        // loop; the scratch database is closed on every path below.
        if ((error = columnsOf(wanted, table, want)) || (error = columnsOf(db_, table, have))) break;
        const std::string wrong = tableMismatch(table, *want, have);
        if (!wrong.empty()) error = Error{ErrorCode::Database, "index of another shape: " + wrong};
    }
    sqlite3_close(wanted);
    return error;
}

AssetIndex::~AssetIndex() { sqlite3_close(db_); }

Error AssetIndex::dbError(const std::string& what) const { return dbErrorOf(db_, what); }

Error AssetIndex::exec(const char* sql) {
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text in turn, which the multi-statement schema
    // needs; the message SQLite allocates is copied and then freed.
    if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
        Error e{openErrorCodeOf(db_, rc), message ? message : "sqlite error"};
        sqlite3_free(message);
        return e;
    }
    return {};
}

// IMMEDIATE takes the write lock at the start, so a competing writer shows up here as Busy instead
// of partway through the changes.
Error AssetIndex::begin() { return exec("BEGIN IMMEDIATE"); }
Error AssetIndex::commit() { return exec("COMMIT"); }
// A failed rollback is not reported.
void AssetIndex::rollback() { exec("ROLLBACK"); }

Error AssetIndex::insert(const Asset& a) {
    Statement s(db_, std::string("INSERT INTO assets (") + kColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!s.ok()) return dbError("insert");
    bindAsset(s.get(), a);
    // A duplicate id breaks the primary key: SQLITE_CONSTRAINT (19) is not mapped by errorCodeOf
    // and so gives Database.
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("insert " + a.localIdentifier);
    return {};
}

Error AssetIndex::addPending(PendingChange& change) {
    Statement s(db_, std::string("INSERT INTO pending (") + kColumns +
                         ", moved_from, remove_path, action) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (!s.ok()) return dbError("journal");
    bindAsset(s.get(), change.asset);
    bindText(s.get(), 11, change.movedFrom.string());
    // An empty path binds '', the same as the column's default.
    bindText(s.get(), 12, change.removePath.string());
    sqlite3_bind_text(s.get(), 13, change.action == PendingChange::Action::Create ? "create" : "remove", -1, SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("journal " + change.asset.fileName);
    // seq is the table's INTEGER PRIMARY KEY, so the new row id is the seq, written back into
    // change.
    change.seq = sqlite3_last_insert_rowid(db_);
    return {};
}

// Unlike remove, deleting a seq that does not exist is not an error.
Error AssetIndex::removePending(std::int64_t seq) {
    Statement s(db_, "DELETE FROM pending WHERE seq = ?1");
    if (!s.ok()) return dbError("journal");
    sqlite3_bind_int64(s.get(), 1, seq);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("journal");
    return {};
}

Error AssetIndex::pending(std::vector<PendingChange>& changes) const {
    changes.clear();
    const Statement s(db_, std::string("SELECT ") + kColumns + ", moved_from, remove_path, action, seq FROM pending ORDER BY seq");
    Error e = readRows(db_, s, "journal", [&](sqlite3_stmt* row) {
        PendingChange c;
        c.asset = readAsset(row);
        c.movedFrom = columnText(row, 10);
        c.removePath = columnText(row, 11);
        // Any action text other than "remove" reads as Create.
        c.action = columnText(row, 12) == "remove" ? PendingChange::Action::Remove : PendingChange::Action::Create;
        c.seq = sqlite3_column_int64(row, 13);
        changes.push_back(std::move(c));
    });
    if (e) changes.clear();
    return e;
}

Error AssetIndex::namedFiles(std::vector<std::string>& names) const {
    names.clear();
    // UNION drops duplicate names within and across the two tables; the order of the names is not
    // specified.
    const Statement s(db_, "SELECT file_name FROM assets UNION SELECT file_name FROM pending");
    Error e = readRows(db_, s, "file names", [&](sqlite3_stmt* row) { names.push_back(columnText(row, 0)); });
    if (e) names.clear();
    return e;
}

Error AssetIndex::remove(const std::string& localIdentifier) {
    Statement s(db_, "DELETE FROM assets WHERE id = ?1");
    if (!s.ok()) return dbError("delete");
    bindText(s.get(), 1, localIdentifier);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("delete " + localIdentifier);
    // sqlite3_changes tells a missing id apart from a successful delete.
    if (sqlite3_changes(db_) == 0) return Error{ErrorCode::AssetNotFound, "no asset " + localIdentifier};
    return {};
}

Error AssetIndex::updateLocation(const std::string& localIdentifier, const std::optional<Location>& location) {
    Statement s(db_, "UPDATE assets SET latitude = ?2, longitude = ?3 WHERE id = ?1");
    if (!s.ok()) return dbError("update");
    bindText(s.get(), 1, localIdentifier);
    bindLocation(s.get(), 2, location);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return dbError("update " + localIdentifier);
    // An UPDATE counts every matched row even when its values stay the same, so 0 means only that
    // no such id exists.
    if (sqlite3_changes(db_) == 0) return Error{ErrorCode::AssetNotFound, "no asset " + localIdentifier};
    return {};
}

Error AssetIndex::find(const std::string& localIdentifier, std::optional<Asset>& asset) const {
    asset.reset();
    const Statement s(db_, std::string("SELECT ") + kColumns + " FROM assets WHERE id = ?1");
    if (s.ok()) bindText(s.get(), 1, localIdentifier);
    // id is the primary key, so at most one row matches; no match leaves asset empty without an
    // error.
    Error e = readRows(db_, s, "find " + localIdentifier, [&](sqlite3_stmt* row) { asset = readAsset(row); });
    if (e) asset.reset();
    return e;
}

Error AssetIndex::fetch(const FetchOptions& options, std::vector<Asset>& assets) const {
    assets.clear();
    // Only fixed SQL text is chosen here; the values are bound.
    std::string sql = std::string("SELECT ") + kColumns + " FROM assets WHERE (?1 IS NULL OR media_type = ?1)";
    // rowid breaks ties between equal dates, so the order is the same from call to call.
    sql += options.ascending ? " ORDER BY creation_date ASC, rowid ASC" : " ORDER BY creation_date DESC, rowid DESC";
    sql += " LIMIT ?2";
    const Statement s(db_, sql);
    if (s.ok()) {
        if (options.mediaType) sqlite3_bind_text(s.get(), 1, mediaTypeText(*options.mediaType), -1, SQLITE_STATIC);
        // SQLite treats a negative LIMIT as no limit, so a limit of 0 returns every matching row.
        sqlite3_bind_int64(s.get(), 2, options.limit == 0 ? -1 : static_cast<sqlite3_int64>(options.limit));
    }
    Error e = readRows(db_, s, "fetch", [&](sqlite3_stmt* row) { assets.push_back(readAsset(row)); });
    if (e) assets.clear();
    return e;
}

Error AssetIndex::count(std::optional<MediaType> mediaType, std::size_t& n) const {
    n = 0;
    const Statement s(db_, "SELECT COUNT(*) FROM assets WHERE (?1 IS NULL OR media_type = ?1)");
    if (s.ok() && mediaType) sqlite3_bind_text(s.get(), 1, mediaTypeText(*mediaType), -1, SQLITE_STATIC);
    std::size_t counted = 0;
    // COUNT(*) always yields one row; n is set only when the read succeeds, and stays 0 otherwise.
    Error e = readRows(db_, s, "count", [&](sqlite3_stmt* row) { counted = static_cast<std::size_t>(sqlite3_column_int64(row, 0)); });
    if (!e) n = counted;
    return e;
}

}  // namespace photos
