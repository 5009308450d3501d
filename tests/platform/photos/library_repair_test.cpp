// A library change stopped at each of its steps, damaged index files and files the index does
// not know: after the next open every file is in exactly one row and nothing is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "platform/photos/library.h"
#include "platform/photos/photo_info.h"
#include "test_support.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

class LibraryRepair : public ::testing::Test, public test::LibraryFixture {
protected:
    fs::path pictures() const { return config.folder; }
    fs::path documents() const { return home.path() / "Documents"; }

    // Runs one change in a forked process that dies by SIGKILL at its `stopAt`-th step (counted
    // from 1); returns whether it died there rather than finishing first.
    bool changeKilledAt(int stopAt, const Library::ChangeBlock& block) {
        library.reset();
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            core::ManualQueue q("child");
            auto lib = Library::open(config, q, clock);
            if (!lib) _exit(2);
            int steps = 0;
            lib->setCommitHook([&](CommitStep) {
                if (++steps == stopAt) raise(SIGKILL);
            });
            lib->performChanges(block, nullptr);
            q.drain();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        reopen();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // What was set aside beside the index.
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(config.indexFile.parent_path())) {
            if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
        }
        return out;
    }

    // Every regular file in Pictures/ is named by exactly one row and every row names a file.
    std::vector<Asset> all() const { return library->fetchAssets().assets(); }

    void expectOneRowPerFile() const {
        std::map<std::string, int> rows;
        for (const auto& a : all()) ++rows[a.fileName];
        std::set<std::string> files;
        for (const auto& e : fs::directory_iterator(pictures())) files.insert(e.path().filename().string());
        for (const auto& [name, n] : rows) {
            EXPECT_EQ(n, 1) << name;
            EXPECT_TRUE(files.contains(name)) << name << " has a row but no file";
        }
        for (const auto& f : files) EXPECT_TRUE(rows.contains(f)) << f << " is in no row";
    }
};

TEST_F(LibraryRepair, PhotoStoppedAtEveryStepEndsInExactlyOnePlace) {
    const fs::path temp = documents() / "temp_Photo2.jpg";
    fs::create_directories(documents());
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        const auto bytes = test::encodeJpeg(16 + stopAt * 2, 16);
        test::writeFile(temp, bytes);
        const std::size_t before = library->assetCount();
        const bool killed = changeKilledAt(stopAt, [&](ChangeRequests& r) {
            r.createAssetFromImageData(test::readFile(temp), {}, temp);
        });
        expectOneRowPerFile();
        // Either the photo is in the library and its temporary file gone, or the temporary file
        // is still there to be offered again.
        const bool saved = library->assetCount() == before + 1;
        EXPECT_NE(saved, fs::exists(temp));
        if (saved) {
            EXPECT_EQ(test::readFile(pictures() / library->newestAsset()->fileName), bytes);
        }
        fs::remove(temp);
        if (!killed) break;
    }
}

TEST_F(LibraryRepair, MovieStoppedAtEveryStepEndsInExactlyOnePlace) {
    const fs::path temp = documents() / "output_TarvoCam.mov";
    fs::create_directories(documents());
    std::size_t savedCount = 0;
    for (const bool withLocation : {false, true}) {
        for (int stopAt = 1;; ++stopAt) {
            SCOPED_TRACE(::testing::Message() << "location " << withLocation << " step " << stopAt);
            test::makeMovie(temp);
            const std::size_t before = library->assetCount();
            CreationOptions options;
            options.originalFilename = "IMG_0001.MOV";
            if (withLocation) options.location = Location{35.5, 139.25};
            const bool killed = changeKilledAt(stopAt, [&](ChangeRequests& r) {
                r.createAssetFromFile(temp, MediaType::Video, options);
            });
            expectOneRowPerFile();
            const bool saved = library->assetCount() == before + 1;
            EXPECT_NE(saved, fs::exists(temp));
            savedCount += saved;
            fs::remove(temp);
            if (!killed) break;
        }
    }
    EXPECT_EQ(library->assetCount(MediaType::Video), savedCount);
}

TEST_F(LibraryRepair, DeletionStoppedAtEveryStepLeavesNoRowWithoutFileNorFileWithoutRow) {
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        std::string id;
        ASSERT_TRUE(change([&](ChangeRequests& r) { id = r.createAssetFromImageData(test::encodeJpeg(8, 8 + stopAt)).localIdentifier; }).first);
        const bool killed = changeKilledAt(stopAt, [id](ChangeRequests& r) { r.deleteAssets({id}); });
        expectOneRowPerFile();
        if (!killed) {
            EXPECT_FALSE(library->asset(id));
            break;
        }
    }
}

TEST_F(LibraryRepair, FilesNoRowNamesAreTakenInWithTheirDates) {
    fs::create_directories(pictures());
    test::writeFile(pictures() / "IMG_0007.JPG", test::encodeJpeg(20, 10, "2021:03:04 05:06:07"));
    test::writeFile(pictures() / "holiday.jpeg", test::encodeJpeg(10, 20));
    test::makeMovie(pictures() / "IMG_0008.MOV");
    test::makeMovie(pictures() / "IMG_0011.MOV", "2021-03-04T05:06:07Z");
    test::writeFile(pictures() / "notes.txt", {'h', 'i'});
    test::writeFile(pictures() / "IMG_0009.JPG", {0xFF, 0xD8, 0});  // not a photo that decodes
    fs::create_symlink("/dev/zero", pictures() / "IMG_0010.JPG");
    const auto mtime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(pictures() / "holiday.jpeg", mtime);
    reopen();

    std::map<std::string, Asset> byName;
    for (const auto& a : all()) byName[a.fileName] = a;
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_EQ(byName["IMG_0007.JPG"].creationDate, *parseExifDateTime("2021:03:04 05:06:07"));
    EXPECT_EQ(byName["IMG_0007.JPG"].pixelWidth, 20);
    const auto fileDate = std::chrono::file_clock::to_sys(mtime);
    EXPECT_LT(std::chrono::abs(byName["holiday.jpeg"].creationDate - fileDate), std::chrono::seconds(2));
    EXPECT_EQ(byName["IMG_0008.MOV"].mediaType, MediaType::Video);
    // A movie's header keeps its date in UTC.
    using namespace std::chrono;
    const sys_seconds recorded = sys_days(2021y / March / 4) + hours(5) + minutes(6) + seconds(7);
    EXPECT_EQ(duration_cast<seconds>(byName["IMG_0011.MOV"].creationDate - recorded).count(), 0);
    EXPECT_FALSE(library->repairNotes().empty());

    // A second open finds nothing more to do.
    reopen();
    EXPECT_EQ(library->assetCount(), 4u);
    EXPECT_TRUE(library->repairNotes().empty());
}

TEST_F(LibraryRepair, ANameIsNotGivenAgainWhileARowStillNamesIt) {
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 9)); }).first);
    fs::remove(pictures() / "IMG_0002.JPG");  // removed behind the library's back
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 10)); }).first);
    EXPECT_EQ(library->newestAsset()->fileName, "IMG_0003.JPG");

    // A movie asked to take a name a row holds gets another one.
    fs::create_directories(documents());
    test::makeMovie(documents() / "m.mov");
    CreationOptions options;
    options.originalFilename = "IMG_0002.JPG";
    ASSERT_TRUE(change([&](ChangeRequests& r) { r.createAssetFromFile(documents() / "m.mov", MediaType::Video, options); }).first);
    std::multiset<std::string> names;
    for (const auto& a : all()) names.insert(a.fileName);
    EXPECT_EQ(names.count("IMG_0002.JPG"), 1u);
    EXPECT_EQ(names.count("IMG_0002_2.JPG"), 1u);
}

TEST_F(LibraryRepair, LeftoversOfAPlacementThatNeverEndedAreRemoved) {
    fs::create_directories(pictures());
    test::writeFile(pictures() / ".placing-IMG_0001.JPG", {1, 2, 3});
    reopen();
    EXPECT_FALSE(fs::exists(pictures() / ".placing-IMG_0001.JPG"));
    EXPECT_EQ(library->assetCount(), 0u);
}

// Damages the index in one way.
using Damage = void (*)(const fs::path& index);

void writeRandomBytes(const fs::path& index) {
    std::ofstream out(index, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919) % 251));
}
void truncateHalf(const fs::path& index) { fs::resize_file(index, fs::file_size(index) / 2); }
void spoilAPage(const fs::path& index) {
    std::fstream f(index, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096 + 8);  // inside the second page, past its header
    for (int i = 0; i < 600; ++i) f.put(static_cast<char>(0xA5));
}
void emptyFile(const fs::path& index) { fs::resize_file(index, 0); }
void spoilHeader(const fs::path& index) {
    std::fstream f(index, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(0);
    f.write("not an index!!!", 15);
}

struct DamageCase {
    const char* name;
    Damage damage;
    bool setAside;  // SQLite finds it damaged (an empty file is a new, sound index)
};

class DamagedIndex : public LibraryRepair, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedIndex, IsSetAsideAndBuiltAgainWithEveryPhoto) {
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(change([i](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8 + i, 8)); }).first);
    }
    std::set<std::string> before;
    for (const auto& a : all()) before.insert(a.fileName);
    library.reset();
    GetParam().damage(config.indexFile);

    Error error;
    library = Library::open(config, queue, clock, &error);
    ASSERT_TRUE(library) << error.message;
    std::set<std::string> after;
    for (const auto& a : all()) after.insert(a.fileName);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(library->repairNotes().empty());
    EXPECT_EQ(setAside().size(), GetParam().setAside ? 1u : 0u);
    // The library takes new photos afterwards.
    std::string id;
    ASSERT_TRUE(change([&](ChangeRequests& r) { id = r.createAssetFromImageData(test::encodeJpeg(99, 9)).localIdentifier; }).first);
    EXPECT_EQ(library->asset(id)->fileName, "IMG_0041.JPG");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedIndex,
                         ::testing::Values(DamageCase{"RandomBytes", writeRandomBytes, true},
                                           DamageCase{"Truncated", truncateHalf, true},
                                           DamageCase{"BadPage", spoilAPage, true}, DamageCase{"Empty", emptyFile, false},
                                           DamageCase{"BadHeader", spoilHeader, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryRepair, AnIndexThatCannotBeSetAsideIsReportedNotIgnored) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    library.reset();
    writeRandomBytes(config.indexFile);
    fs::permissions(config.indexFile.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    Error error;
    library = Library::open(config, queue, clock, &error);
    fs::permissions(config.indexFile.parent_path(), fs::perms::owner_all);
    EXPECT_FALSE(library);
    EXPECT_EQ(error.code, ErrorCode::NotWritable) << "it is not repaired at the next start either";
    EXPECT_FALSE(error.message.empty());
}

// A sound index that cannot be used right now keeps every row as it is: its identifiers, and the
// dates of movies (which a rebuild could only take from the files' times).
class SoundIndex : public LibraryRepair {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(change([i](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8 + i, 8)); }).first);
        }
        ids = identifiers();
        library.reset();
    }
    std::set<std::string> identifiers() const {
        std::set<std::string> out;
        for (const auto& a : all()) out.insert(a.localIdentifier);
        return out;
    }
    void expectKeptAsItWas() {
        EXPECT_TRUE(setAside().empty());
        reopen();
        ASSERT_TRUE(library);
        EXPECT_EQ(identifiers(), ids);
        EXPECT_TRUE(library->repairNotes().empty());
    }
    std::set<std::string> ids;
};

// A second connection to the index in an exclusive transaction until `release()`.
class IndexLock {
public:
    explicit IndexLock(const fs::path& index) {
        locked_ = sqlite3_open(index.c_str(), &db_) == SQLITE_OK &&
                  sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~IndexLock() { release(); }
    IndexLock(const IndexLock&) = delete;
    IndexLock& operator=(const IndexLock&) = delete;
    bool locked() const { return locked_; }
    void release() {
        if (locked_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        locked_ = false;
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// Another connection keeps the index locked and never lets go: the open waits its time and says
// the index is busy.
TEST_F(SoundIndex, LockedPastTheWaitIsReportedBusy) {
    IndexLock holder(config.indexFile);
    ASSERT_TRUE(holder.locked());
    config.busyTimeout = std::chrono::milliseconds(20);
    Error error;
    library = Library::open(config, queue, clock, &error);
    EXPECT_FALSE(library);
    EXPECT_EQ(error.code, ErrorCode::Busy) << error.message;
    holder.release();
    config.busyTimeout = AssetIndex::kBusyTimeout;
    expectKeptAsItWas();
}

// A lock let go while the open waits: the open goes through with the index as it was.
TEST_F(SoundIndex, LockedAndLetGoWithinTheWaitOpens) {
    IndexLock holder(config.indexFile);
    ASSERT_TRUE(holder.locked());
    config.busyTimeout = std::chrono::minutes(10);
    Error error;
    std::unique_ptr<Library> opened;
    std::thread opener([&] { opened = Library::open(config, queue, clock, &error); });
    holder.release();
    opener.join();
    ASSERT_TRUE(opened) << error.message;
    library = std::move(opened);
    EXPECT_EQ(identifiers(), ids);
    EXPECT_TRUE(setAside().empty());
}

// The index may be read but not written (for root too: the open runs as an unprivileged user in a
// child process): reported as not writable and left alone.
TEST_F(SoundIndex, ReadOnlyIsReportedNotWritable) {
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        for (fs::path p = config.indexFile; p != home.path().parent_path(); p = p.parent_path()) {
            ASSERT_EQ(::chown(p.c_str(), nobody, nobody), 0) << p;
        }
        ASSERT_EQ(::chown(config.folder.c_str(), nobody, nobody), 0);
    }
    fs::permissions(config.indexFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) _exit(99);
        core::ManualQueue q("child");
        Error error;
        auto lib = Library::open(config, q, clock, &error);
        _exit(lib ? 98 : static_cast<int>(error.code));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ErrorCode::NotWritable));
    fs::permissions(config.indexFile, fs::perms::owner_read | fs::perms::owner_write);
    expectKeptAsItWas();
}

// Places no index can be opened at: reported as such, nothing moved, and no repair promised.
TEST_F(LibraryRepair, AnIndexPlaceThatCannotBeOpenedIsReportedAndLeftAlone) {
    library.reset();
    struct Case {
        const char* name;
        fs::path indexFile;
    };
    const Case cases[] = {
        {"a folder", config.indexFile},
        {"a name too long", config.indexFile.parent_path() / (std::string(300, 'i') + ".sqlite")},
    };
    fs::remove(config.indexFile);
    fs::create_directory(config.indexFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryConfig other = config;
        other.indexFile = c.indexFile;
        Error error;
        EXPECT_FALSE(Library::open(other, queue, clock, &error));
        EXPECT_EQ(error.code, ErrorCode::Io) << error.message;
        EXPECT_NE(error.message.find(c.indexFile.filename().string()), std::string::npos) << error.message;
    }
    EXPECT_TRUE(fs::is_directory(config.indexFile));
    EXPECT_TRUE(setAside().empty());
}

TEST_F(LibraryRepair, CreationDatesBeyondWhatATimeHoldsAreBroughtToItsEdge) {
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
    library.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(config.indexFile.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE assets SET creation_date = 99999999999999999", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    reopen();
    const auto date = library->newestAsset()->creationDate;
    EXPECT_GT(date, std::chrono::system_clock::from_time_t(4'000'000'000));
}


// Runs SQL on the index through a connection of its own, as another program would.
void runSql(const fs::path& index, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(index.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The journal's columns after its number, as the library makes them.
const std::string kPendingColumns =
    "action TEXT NOT NULL, id TEXT NOT NULL, creation_date INTEGER NOT NULL, media_type TEXT NOT NULL,"
    " file_name TEXT NOT NULL, pixel_width INTEGER NOT NULL DEFAULT 0, pixel_height INTEGER NOT NULL DEFAULT 0,"
    " duration REAL NOT NULL DEFAULT 0, latitude REAL, longitude REAL, source INTEGER NOT NULL DEFAULT 1,"
    " moved_from TEXT NOT NULL DEFAULT '', remove_path TEXT NOT NULL DEFAULT ''";

// The assets table made again with its dates declared as `type`, its rows kept.
std::string assetsWithDatesOfType(const std::string& type) {
    return "ALTER TABLE assets RENAME TO old; CREATE TABLE assets (id TEXT PRIMARY KEY NOT NULL, creation_date " + type +
           " NOT NULL, media_type TEXT NOT NULL, file_name TEXT NOT NULL, pixel_width INTEGER NOT NULL DEFAULT 0,"
           " pixel_height INTEGER NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT 0, latitude REAL, longitude REAL,"
           " source INTEGER NOT NULL DEFAULT 1); INSERT INTO assets SELECT * FROM old; DROP TABLE old";
}

struct ShapeCase {
    const char* name;
    std::string sql;
    bool rebuilt;  // the library cannot work with it, so it is set aside and built again
};

class IndexShape : public LibraryRepair, public ::testing::WithParamInterface<ShapeCase> {
protected:
    std::set<std::string> identifiers() const {
        std::set<std::string> out;
        for (const auto& a : all()) out.insert(a.localIdentifier);
        return out;
    }
};

// Tables of another shape under the index's names: every start would take every file in again
// and every save would fail. Set aside and built again once, they are not; columns the library
// does not know, and types spelled otherwise that SQLite takes alike, are kept as they are.
TEST_P(IndexShape, AnIndexOfAnotherShapeIsBuiltAgainOnceAndThenWorks) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(change([i](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8 + i, 8)); }).first);
    }
    fs::create_directories(documents());
    test::makeMovie(documents() / "m.mov");
    ASSERT_TRUE(change([&](ChangeRequests& r) { r.createAssetFromFile(documents() / "m.mov", MediaType::Video, {}); }).first);
    const std::set<std::string> ids = identifiers();
    library.reset();
    runSql(config.indexFile, GetParam().sql);

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(::testing::Message() << "start " << start);
        reopen();
        ASSERT_TRUE(library);
        EXPECT_EQ(library->assetCount(), 4u);
        expectOneRowPerFile();
        EXPECT_EQ(setAside().size(), GetParam().rebuilt ? 1u : 0u);
        EXPECT_EQ(library->repairNotes().empty(), start > 1 || !GetParam().rebuilt)
            << testing::PrintToString(library->repairNotes());
        if (!GetParam().rebuilt) {
            EXPECT_EQ(identifiers(), ids);
        }
    }
    std::string id;
    const auto [saved, error] = change([&](ChangeRequests& r) { id = r.createAssetFromImageData(test::encodeJpeg(20, 9)).localIdentifier; });
    ASSERT_TRUE(saved) << error.message;
    EXPECT_EQ(library->asset(id)->fileName, "IMG_0004.JPG");
    EXPECT_EQ(library->assetCount(), 5u);
    reopen();
    EXPECT_EQ(library->assetCount(), 5u);
    expectOneRowPerFile();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexShape,
    ::testing::Values(
        ShapeCase{"PendingWithoutFileName", "ALTER TABLE pending DROP COLUMN file_name", true},
        ShapeCase{"PendingWithoutMovedFrom", "ALTER TABLE pending DROP COLUMN moved_from", true},
        ShapeCase{"AssetsWithoutLatitude", "ALTER TABLE assets DROP COLUMN latitude", true},
        ShapeCase{"AssetsWithoutCreationDate", "DROP INDEX assets_by_date; ALTER TABLE assets DROP COLUMN creation_date", true},
        ShapeCase{"PendingIsAView", "ALTER TABLE pending RENAME TO pending_rows; CREATE VIEW pending AS SELECT * FROM pending_rows", true},
        ShapeCase{"AssetsIsAView", "ALTER TABLE assets RENAME TO asset_rows; CREATE VIEW assets AS SELECT * FROM asset_rows", true},
        ShapeCase{"DatesKeptAsText", assetsWithDatesOfType("TEXT"), true},
        ShapeCase{"DatesOfAnotherIntegerTypeKept", assetsWithDatesOfType("BIGINT"), false},
        ShapeCase{"JournalNumberNotTheRowsOwn",
                  "DROP TABLE pending; CREATE TABLE pending (seq INT PRIMARY KEY, " + kPendingColumns + ")", true},
        ShapeCase{"UnknownColumnThatMustBeGiven",
                  "DROP TABLE pending; CREATE TABLE pending (seq INTEGER PRIMARY KEY, " + kPendingColumns + ", owner TEXT NOT NULL)",
                  true},
        ShapeCase{"LocationThatRefusesNone", "ALTER TABLE assets RENAME COLUMN latitude TO lat; ALTER TABLE assets ADD COLUMN"
                                             " latitude REAL NOT NULL DEFAULT 0", true},
        ShapeCase{"UnknownColumnKept", "ALTER TABLE assets ADD COLUMN note TEXT; ALTER TABLE pending ADD COLUMN note TEXT", false},
        ShapeCase{"UnknownColumnWithDefaultKept", "ALTER TABLE assets ADD COLUMN rating INTEGER NOT NULL DEFAULT 0", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A read the index cannot answer (its table gone from under it, or locked by another connection past
// the wait) is an error the caller sees, not an empty library; a change does not go ahead on it.
TEST_F(LibraryRepair, AReadTheIndexCannotAnswerIsAnErrorNotAnEmptyLibrary) {
    std::string id;
    ASSERT_TRUE(change([&](ChangeRequests& r) { id = r.createAssetFromImageData(test::encodeJpeg(8, 8)).localIdentifier; }).first);
    config.busyTimeout = std::chrono::milliseconds(20);
    struct Case {
        const char* name;
        const char* sql;  // run on another connection after the open; undone by `undo`
        const char* undo;
        bool lock;        // another connection holds the index in an exclusive transaction
        ErrorCode code;
    };
    const Case cases[] = {
        {"table gone", "ALTER TABLE assets RENAME TO gone", "ALTER TABLE gone RENAME TO assets", false, ErrorCode::Database},
        {"locked", "", "", true, ErrorCode::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        ASSERT_TRUE(library);
        if (*c.sql) runSql(config.indexFile, c.sql);
        std::optional<IndexLock> holder;
        if (c.lock) {
            ASSERT_TRUE(holder.emplace(config.indexFile).locked());
        }

        const FetchResult fetched = library->fetchAssets();
        EXPECT_EQ(fetched.error().code, c.code) << fetched.error().message;
        EXPECT_TRUE(fetched.empty());
        Error error;
        EXPECT_EQ(library->assetCount(std::nullopt, &error), 0u);
        EXPECT_EQ(error.code, c.code) << error.message;
        error = {};
        EXPECT_FALSE(library->asset(id, &error));
        EXPECT_EQ(error.code, c.code) << error.message;
        error = {};
        EXPECT_FALSE(library->newestAsset(&error));
        EXPECT_EQ(error.code, c.code) << error.message;
        const auto [deleted, deleteError] = change([&](ChangeRequests& r) { r.deleteAssets({id}); });
        EXPECT_FALSE(deleted);
        EXPECT_EQ(deleteError.code, c.code) << deleteError.message;
        const auto [saved, saveError] = change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(9, 9)); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(saveError.code, c.code) << saveError.message;

        holder.reset();
        if (*c.undo) runSql(config.indexFile, c.undo);
        Error readError;
        EXPECT_EQ(library->asset(id, &readError)->fileName, "IMG_0001.JPG") << readError.message;
        EXPECT_FALSE(readError);
        EXPECT_FALSE(library->fetchAssets().error());
    }
    reopen();
    expectOneRowPerFile();
    EXPECT_EQ(library->assetCount(), 1u);
    EXPECT_TRUE(setAside().empty());
}

}  // namespace
}  // namespace photos
