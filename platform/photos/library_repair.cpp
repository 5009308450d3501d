/*
 * Opens the asset index and brings it in line with the folder's files before the library uses it.
 * openAndRepair opens the index, settles the pending-change records a stopped process left, then
 * gives rows to photo and movie files no row names. A Database error at any of these steps sets
 * the index file and its companion files aside once and starts over on a fresh file. Each adopted
 * or finished row is written in its own transaction, so one failing file costs only its own row.
 */
#include "platform/photos/library_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "platform/core/move_aside.h"
#include "platform/photos/change_commit.h"
#include "platform/photos/change_requests.h"
#include "platform/photos/file_names.h"
#include "platform/photos/file_transfer.h"
#include "platform/photos/movie_metadata.h"
#include "platform/photos/photo_info.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

// Photos larger than this are not read whole to be taken in.
constexpr std::uintmax_t kMaxAdoptedPhotoBytes = 256u << 20;

// Uses lstat, so a symbolic link is never taken for a regular file; st is filled for the caller's
// later use of the size and modification time.
bool isRegular(const fs::path& file, struct stat& st) { return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode); }

std::string lowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Keeps whole seconds only; the nanosecond part of the timestamp is dropped.
TimePoint modificationTime(const struct stat& st) {
    return TimePoint(std::chrono::seconds(st.st_mtim.tv_sec));
}

// Returns null for an extension other than jpg, jpeg, mov, mp4 or m4v (case ignored), for a photo
// over 256 MiB, or when the file's metadata cannot be read. The modification time stands as the
// date unless the photo's original date or the movie's creation time is present.
std::optional<Asset> describe(const fs::path& file, const struct stat& st) {
    const std::string ext = lowerExtension(file);
    Asset a;
    a.localIdentifier = newLocalIdentifier();
    a.fileName = file.filename().string();
    a.creationDate = modificationTime(st);
    if (ext == ".jpg" || ext == ".jpeg") {
        if (static_cast<std::uintmax_t>(st.st_size) > kMaxAdoptedPhotoBytes) return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto info = readPhotoInfo(bytes);
        if (!info) return std::nullopt;
        a.mediaType = MediaType::Image;
        a.creationDate = info->dateTimeOriginal.value_or(a.creationDate);
        a.pixelWidth = info->width;
        a.pixelHeight = info->height;
        a.location = info->location;
        return a;
    }
    if (ext == ".mov" || ext == ".mp4" || ext == ".m4v") {
        const auto info = readMovieInfo(file);
        if (!info) return std::nullopt;
        a.mediaType = MediaType::Video;
        a.pixelWidth = info->width;
        a.pixelHeight = info->height;
        a.duration = info->duration;
        a.creationDate = info->creationTime.value_or(a.creationDate);
        if (info->iso6709) a.location = parseIso6709(*info->iso6709);
        return a;
    }
    return std::nullopt;
}

// One transaction per asset: the row and, when pendingSeq is not 0, the removal of its pending
// record are committed together or rolled back together.
Error insertAlone(AssetIndex& index, const Asset& asset, std::int64_t pendingSeq) {
    if (Error e = index.begin()) return e;
    Error e = index.insert(asset);
    if (!e && pendingSeq != 0) e = index.removePending(pendingSeq);
    if (!e) e = index.commit();
    if (e) index.rollback();
    return e;
}

// SQLite keeps its rollback journal, write-ahead log and shared memory beside the index under
// these suffixes. They follow the index to its new name, or are unlinked when moveAside returns an
// empty path; in that case false is returned and no note is added.
bool moveAsideWithCompanions(const fs::path& indexFile, std::vector<std::string>& notes) {
    const fs::path kept = core::moveAside(indexFile, "damaged");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path companion = indexFile;
        companion += suffix;
        struct stat st {};
        if (::lstat(companion.c_str(), &st) != 0) continue;
        if (kept.empty()) {
            ::unlink(companion.c_str());
        } else {
            fs::path keptCompanion = kept;
            keptCompanion += suffix;
            ::rename(companion.c_str(), keptCompanion.c_str());
        }
    }
    if (kept.empty()) return false;
    notes.push_back("the photo index was damaged; kept as " + kept.string() + " and built again");
    return true;
}

}  // namespace

// Every pending record is counted in finished, whatever became of it. A removal is carried out and
// its record dropped. An insertion whose file stands in the folder under a safe name becomes a
// row; otherwise only its record is dropped.
Error finishPendingChanges(AssetIndex& index, const fs::path& folder, int& finished) {
    finished = 0;
    std::vector<PendingChange> changes;
    if (Error e = index.pending(changes)) return e;
    for (const auto& c : changes) {
        if (c.action == PendingChange::Action::Remove) {
            carryOutRemoval(folder, c);
            (void)index.removePending(c.seq);
            continue;
        }
        const fs::path file = folder / c.asset.fileName;
        const bool safe = isSafeFileName(c.asset.fileName);
        struct stat st {};
        if (safe && isRegular(file, st)) {
            // The file made it: a moved source that is still there would be offered again.
            if (!c.movedFrom.empty()) ::unlink(c.movedFrom.c_str());
            if (insertAlone(index, c.asset, c.seq)) {
                // An identifier already taken must not cost the file its row.
                Asset renamed = c.asset;
                renamed.localIdentifier = newLocalIdentifier();
                (void)insertAlone(index, renamed, c.seq);
            }
        } else {
            (void)index.removePending(c.seq);
        }
    }
    finished = static_cast<int>(changes.size());
    return {};
}

// Hidden names, names a row already holds and unsafe names are skipped. The rest are sorted by
// path, so files are taken in, and given identifiers, in the same order on every run. A listing
// error ends the listing early, and the files found until then are still handled. Only inserts
// that commit are counted.
Error adoptOrphanFiles(AssetIndex& index, const fs::path& folder, int& adopted) {
    adopted = 0;
    std::vector<std::string> names;
    if (Error e = index.namedFiles(names)) return e;
    const std::set<std::string> named(names.begin(), names.end());
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".") || named.contains(name) || !isSafeFileName(name)) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        struct stat st {};
        if (!isRegular(file, st)) continue;
        const auto asset = describe(file, st);
        if (asset && !insertAlone(index, *asset, 0)) ++adopted;
    }
    return {};
}

std::unique_ptr<AssetIndex> openAndRepair(const fs::path& indexFile, const fs::path& folder,
                                          std::vector<std::string>& notes, Error* error,
                                          std::chrono::milliseconds busyTimeout) {
    auto fail = [error](Error e) -> std::unique_ptr<AssetIndex> {
        if (error) *error = std::move(e);
        return nullptr;
    };
    bool builtAgain = false;
    // Runs at most twice: once builtAgain is set after a rebuild, any further problem is final.
    for (;;) {
        Error problem;
        auto index = AssetIndex::open(indexFile, &problem, busyTimeout);
        if (index) {
            removeStalePlacings(folder);
            int finished = 0;
            int adopted = 0;
            problem = finishPendingChanges(*index, folder, finished);
            if (finished > 0) notes.push_back("finished " + std::to_string(finished) + " interrupted library change(s)");
            // Adoption is skipped when finishing the pending changes fails. A failed step drops
            // the index so the Database case below can set it aside and rebuild it.
            if (!problem) problem = adoptOrphanFiles(*index, folder, adopted);
            if (adopted > 0) {
                notes.push_back("took " + std::to_string(adopted) + " file(s) found in " + folder.string() + " into the library");
            }
            if (!problem) return index;
            index.reset();
        }
        // Only a file SQLite finds damaged, or cannot read, is set aside, and only once: a locked
        // or read-only one is sound, and anything else at the index's place is not ours to move.
        struct stat st {};
        if (builtAgain || problem.code != ErrorCode::Database || !isRegular(indexFile, st)) return fail(std::move(problem));
        notes.push_back("the photo index could not be used: " + problem.message);
        if (!moveAsideWithCompanions(indexFile, notes)) {
            return fail(Error{ErrorCode::NotWritable,
                              "the photo index " + indexFile.string() + " is damaged and its folder cannot be written to set it aside"});
        }
        builtAgain = true;
    }
}

}  // namespace photos
