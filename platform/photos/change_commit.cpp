/*
 * Carries out one change block in two index transactions, with the folder changed between them.
 * Planning picks each new file's name and metadata and writes nothing. writeIntent records every
 * new file as a pending Create, then placeAll puts the files in. applyInOrder, in a second
 * transaction, inserts the rows and drops their pending Creates, applies deletes and location
 * changes, and records the files to go as pending Removes. Only after that commit are the removals
 * carried out. `taken` is shared by freeName and nextPhotoName, and `planned` must keep the order
 * of the create requests, because applyInOrder pairs the two by walking them together.
 */
#include "platform/photos/change_commit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "platform/photos/file_names.h"
#include "platform/photos/file_transfer.h"
#include "platform/photos/movie_metadata.h"
#include "platform/photos/photo_info.h"

namespace photos {
namespace {

using Request = ChangeRequests::Request;
namespace fs = std::filesystem;

// A missing or unreadable file yields an empty vector rather than an error.
std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses lstat, so a dangling link or an entry of any type counts as a taken name.
bool nameExists(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// One new file of the change: what goes where and the row it gets.
struct Planned {
    // Points into the request vector passed to commitChanges, which outlives this object.
    const Request* request = nullptr;
    PendingChange change;
    bool remux = false;               // a movie that gets its location written in
    std::filesystem::path removeAfter;  // a source that goes once the row is in
    bool movesSource = false;           // the placing itself takes the source away
    // Set only after the file is in the folder; undo takes back only entries with this set.
    bool placed = false;
};

struct Commit {
    AssetIndex& index;
    const fs::path& folder;
    const core::Clock& clock;
    const CommitHook& hook;
    std::set<std::string> taken;  // names in the folder's index and names given in this change
    // Entries follow the order of the create requests, which is the order applyInOrder relies on
    // when it pairs rows with requests.
    std::vector<Planned> planned;
    CommitResult result;

    void step(CommitStep s) const {
        if (hook) hook(s);
    }

    // `name`, or its first alternate that no file, row or other new file of this change has.
    std::string freeName(const std::string& name) {
        // k = 1 tries the name itself, and k = 2 onward tries alternates: if "IMG_0012.JPG" is
        // taken, the next try is "IMG_0012_2.JPG". The name chosen goes into `taken`, so a later
        // request in this change cannot get it too.
        for (int k = 1;; ++k) {
            std::string candidate = k == 1 ? name : alternateName(name, k);
            if (!taken.contains(candidate) && !nameExists(folder / candidate)) {
                taken.insert(candidate);
                return candidate;
            }
        }
    }

    // The next photo number: above every number in the folder and in the index, so the name of
    // a file removed behind the library's back is not given again.
    std::string nextPhotoName() const {
        // For example, if the folder's highest file is IMG_0040.JPG and a row names IMG_0041.MOV,
        // the result is IMG_0042.JPG. The name is not reserved here; freeName does that.
        int highest = highestAssetNumber(folder);
        for (const auto& n : taken) {
            if (auto number = assetNumber(n); number && *number > highest) highest = *number;
        }
        return numberedName(highest + 1, ".JPG");
    }

    Error planData(const Request& r) {
        Planned p;
        p.request = &r;
        const auto info = readPhotoInfo(r.bytes);
        if (!info) return Error{ErrorCode::InvalidData, "not a JPEG photo"};
        std::string name = r.options.originalFilename.empty() ? nextPhotoName() : r.options.originalFilename;
        if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
        Asset& a = p.change.asset;
        a.localIdentifier = r.localIdentifier;
        // The safety check runs before freeName, so an unsafe name never enters `taken`.
        a.fileName = freeName(name);
        a.creationDate = info->dateTimeOriginal.value_or(clock.wallNow());
        a.mediaType = MediaType::Image;
        a.pixelWidth = info->width;
        a.pixelHeight = info->height;
        // A location in the options wins over one read from the photo's EXIF.
        a.location = r.options.location ? r.options.location : info->location;
        // An empty sourceFile leaves both empty, and then no removal is recorded for this photo.
        p.removeAfter = r.sourceFile;
        p.change.movedFrom = r.sourceFile;
        planned.push_back(std::move(p));
        return {};
    }

    Error planFile(const Request& r) {
        std::error_code ec;
        // A link is not followed: the library keeps files of its own, never a second name of another.
        if (!fs::is_regular_file(fs::symlink_status(r.file, ec))) return Error{ErrorCode::FileNotFound, "no such file: " + r.file.string()};
        const std::string name = r.options.originalFilename.empty() ? r.file.filename().string() : r.options.originalFilename;
        if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
        Planned p;
        p.request = &r;
        Asset& a = p.change.asset;
        a.localIdentifier = r.localIdentifier;
        // The wall time is only the fallback. A movie's header time or a photo's DateTimeOriginal
        // replaces it below.
        a.creationDate = clock.wallNow();
        a.mediaType = r.mediaType;
        a.location = r.options.location;
        if (r.mediaType == MediaType::Video) {
            const auto info = readMovieInfo(r.file);
            if (!info) return Error{ErrorCode::InvalidData, "not a movie: " + r.file.string()};
            a.pixelWidth = info->width;
            a.pixelHeight = info->height;
            a.duration = info->duration;
            a.creationDate = info->creationTime.value_or(a.creationDate);
            if (!a.location && info->iso6709) a.location = parseIso6709(*info->iso6709);
            // A location is written into a new copy only when one is asked for and the movie
            // carries none. With moveFile set, that source is not moved; it goes as a pending
            // removal after the commit instead.
            p.remux = r.options.location && !info->iso6709;
            if (p.remux && r.options.moveFile) p.removeAfter = r.file;
        } else {
            const auto bytes = readFile(r.file);
            const auto info = readPhotoInfo(bytes);
            if (!info) return Error{ErrorCode::InvalidData, "not a JPEG photo: " + r.file.string()};
            a.creationDate = info->dateTimeOriginal.value_or(a.creationDate);
            a.pixelWidth = info->width;
            a.pixelHeight = info->height;
            if (!a.location) a.location = info->location;
        }
        a.fileName = freeName(name);
        // True only for a plain move. For a remuxed move, removeAfter is set, so this stays false
        // and the source stays put until the removal.
        p.movesSource = r.options.moveFile && p.removeAfter.empty();
        // Left empty for a copy, since no source goes anywhere.
        if (r.options.moveFile) p.change.movedFrom = r.file;
        planned.push_back(std::move(p));
        return {};
    }

    Error place(Planned& p) {
        const Request& r = *p.request;
        const fs::path dst = folder / p.change.asset.fileName;
        if (r.kind == Request::Kind::CreateFromData) return writeFileAt(dst, r.bytes);
        if (p.remux) {
            // The remuxed movie is built under a hidden name and linked to `dst` only once it is
            // complete.
            return placeFilled(dst, [&](const fs::path& hidden) { return remuxWithLocation(r.file, hidden, *r.options.location); });
        }
        return r.options.moveFile ? moveFileTo(r.file, dst) : copyFileTo(r.file, dst);
    }

    // Takes the placed files back out (moved sources return) and forgets the pending entries.
    void undo() {
        // Goes in reverse order. Files whose placing moved the source are moved back to movedFrom,
        // and all other placed files are unlinked; failures are ignored.
        for (auto it = planned.rbegin(); it != planned.rend(); ++it) {
            if (!it->placed) continue;
            const fs::path dst = folder / it->change.asset.fileName;
            if (it->movesSource) {
                (void)moveFileTo(dst, it->change.movedFrom);
            } else {
                ::unlink(dst.c_str());
            }
        }
        // If no transaction can be opened, the pending entries stay in the index.
        if (index.begin()) return;
        for (const auto& p : planned) {
            // A seq of 0 means the entry was never written; writeIntent zeroes the seqs when its
            // transaction fails.
            if (p.change.seq != 0) (void)index.removePending(p.change.seq);
        }
        if (index.commit()) index.rollback();
    }

    Error writeIntent() {
        // All pending Creates go in one transaction, so either every new file is recorded or none
        // is.
        if (Error e = index.begin()) return e;
        for (auto& p : planned) {
            if (Error e = index.addPending(p.change)) {
                index.rollback();
                // The rollback discards the seqs that addPending assigned, so they are zeroed and
                // undo skips them.
                for (auto& q : planned) q.change.seq = 0;
                return e;
            }
        }
        if (Error e = index.commit()) {
            index.rollback();
            for (auto& q : planned) q.change.seq = 0;
            return e;
        }
        step(CommitStep::IntentWritten);
        return {};
    }

    Error placeAll() {
        for (auto& p : planned) {
            // Stops at the first failure. That file's `placed` stays false, and the caller undoes
            // the ones before it.
            if (Error e = place(p)) return e;
            p.placed = true;
            step(CommitStep::FilePlaced);
        }
        return {};
    }

    // addPending sets removal.seq before the removal is kept, so the caller can drop it with
    // removePending once the file is gone.
    static Error addRemoval(AssetIndex& index, std::vector<PendingChange>& removals, Asset asset, fs::path file) {
        PendingChange removal;
        removal.action = PendingChange::Action::Remove;
        removal.asset = std::move(asset);
        removal.removePath = std::move(file);
        if (Error e = index.addPending(removal)) return e;
        removals.push_back(std::move(removal));
        return {};
    }

    // The rows of the new files, the deletions and the location changes, in the order asked.
    // Files that go (deleted assets' files, sources of new ones) become pending removals.
    Error applyInOrder(std::vector<PendingChange>& removals) {
        // `next` moves through `planned` one step per create request and never for the other
        // kinds.
        auto next = planned.begin();
        for (const auto& r : requestsOf()) {
            switch (r.kind) {
                case Request::Kind::CreateFromData:
                case Request::Kind::CreateFromFile: {
                    Planned& p = *next++;
                    // The row and the removal of its pending Create land in the same transaction.
                    if (Error e = index.insert(p.change.asset)) return e;
                    if (Error e = index.removePending(p.change.seq)) return e;
                    if (!p.removeAfter.empty()) {
                        // A photo's source goes only while it holds what was saved.
                        Asset became;
                        // Only a photo from data records the file it became, which makes
                        // carryOutRemoval compare bytes first. A remuxed movie's source gets an
                        // empty name, so its removal always unlinks.
                        if (r.kind == Request::Kind::CreateFromData) became.fileName = p.change.asset.fileName;
                        if (Error e = addRemoval(index, removals, std::move(became), p.removeAfter)) return e;
                    }
                    result.insertedIds.push_back(p.change.asset.localIdentifier);
                    break;
                }
                case Request::Kind::Delete: {
                    std::optional<Asset> asset;
                    // An identifier with no row fails the whole change.
                    if (Error e = index.find(r.localIdentifier, asset)) return e;
                    if (!asset) return Error{ErrorCode::AssetNotFound, "no asset " + r.localIdentifier};
                    if (Error e = index.remove(r.localIdentifier)) return e;
                    // A row whose stored name is not a plain file name loses its row, but no file
                    // removal is recorded for it.
                    if (isSafeFileName(asset->fileName)) {
                        if (Error e = addRemoval(index, removals, *asset, folder / asset->fileName)) return e;
                    }
                    result.removedIds.push_back(r.localIdentifier);
                    break;
                }
                case Request::Kind::SetLocation:
                    if (Error e = index.updateLocation(r.localIdentifier, r.location)) return e;
                    result.changedIds.push_back(r.localIdentifier);
                    break;
            }
        }
        return {};
    }

    // Set by commitChanges before any planning; only applyInOrder reads it.
    const std::vector<Request>* requests = nullptr;
    const std::vector<Request>& requestsOf() const { return *requests; }
};

}  // namespace

// For a deleted asset, removePath equals folder/fileName, so the file is unlinked; for example,
// folder/IMG_0003.JPG for IMG_0003.JPG. For a photo's source, say /in/a.jpg that became
// IMG_0042.JPG, the source is unlinked only if it still has the same bytes as the library file.
void carryOutRemoval(const fs::path& folder, const PendingChange& removal) {
    if (removal.removePath.empty()) return;
    const fs::path became = folder / removal.asset.fileName;
    const bool isSource = !removal.asset.fileName.empty() && removal.removePath != became;
    if (isSource && !sameBytes(removal.removePath, became)) return;
    ::unlink(removal.removePath.c_str());
}

CommitResult commitChanges(AssetIndex& index, const fs::path& folder, const core::Clock& clock,
                           const std::vector<Request>& requests, const CommitHook& hook) {
    std::error_code ec;
    // The folder has to exist before freeName probes names in it and before any file is placed.
    fs::create_directories(folder, ec);
    if (ec) return CommitResult{fileError("cannot create " + folder.string(), ec.value()), {}, {}, {}};
    Commit c{index, folder, clock, hook, {}, {}, {}, &requests};
    std::vector<std::string> named;
    // Names that cannot be read must not read as none taken: a new file could take one of them.
    if (Error e = index.namedFiles(named)) return CommitResult{e, {}, {}, {}};
    c.taken.insert(named.begin(), named.end());
    // Planning writes nothing, so a failure here returns with the folder and the index untouched.
    for (const auto& r : requests) {
        Error e;
        if (r.kind == Request::Kind::CreateFromData) e = c.planData(r);
        if (r.kind == Request::Kind::CreateFromFile) e = c.planFile(r);
        if (e) return CommitResult{e, {}, {}, {}};
    }
    // A change with no creates skips the intent and the placing and goes straight to the second
    // transaction.
    if (!c.planned.empty()) {
        if (Error e = c.writeIntent()) return CommitResult{e, {}, {}, {}};
        if (Error e = c.placeAll()) {
            c.undo();
            return CommitResult{e, {}, {}, {}};
        }
    }
    std::vector<PendingChange> removals;
    Error error = index.begin();
    if (!error) error = c.applyInOrder(removals);
    if (!error) error = index.commit();
    if (error) {
        // The rollback also restores the pending Creates, so undo can both take the placed files
        // out and drop those entries.
        index.rollback();
        c.undo();
        return CommitResult{error, {}, {}, {}};
    }
    c.step(CommitStep::IndexCommitted);
    // Runs only after the rows are committed. Each file goes first and its pending entry after; a
    // failure to drop the entry is ignored.
    for (const auto& removal : removals) {
        carryOutRemoval(folder, removal);
        c.step(CommitStep::FileRemoved);
        (void)index.removePending(removal.seq);
    }
    return std::move(c.result);
}

}  // namespace photos
