#include "platform/photos/change_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "platform/photos/file_names.h"
#include "platform/photos/file_transfer.h"
#include "platform/photos/movie_metadata.h"
#include "platform/photos/photo_info.h"

namespace photos {
namespace {

using Request = ChangeRequests::Request;
namespace fs = std::filesystem;

// Steps that take back what a failed commit already did, run last first.
class Undo {
public:
    void add(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void run() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)();
        steps_.clear();
    }

private:
    std::vector<std::function<void()>> steps_;
};

std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Error* failed(const Placed& placed) { return std::get_if<Error>(&placed); }

// Everything a commit keeps track of while it runs.
struct Commit {
    AssetIndex& index;
    const fs::path& folder;
    const core::Clock& clock;
    CommitResult result;
    Undo undo;
    std::vector<fs::path> removeAfterCommit;

    Error insertPlaced(const fs::path& placed, Asset asset) {
        undo.add([placed] { ::unlink(placed.c_str()); });
        asset.fileName = placed.filename().string();
        if (Error e = index.insert(asset)) return e;
        result.insertedIds.push_back(asset.localIdentifier);
        return {};
    }

    Error createFromData(const Request& r) {
        const auto info = readPhotoInfo(r.bytes);
        if (!info) return Error{ErrorCode::InvalidData, "not a JPEG photo"};
        std::string name = r.options.originalFilename;
        if (name.empty()) name = numberedName(highestAssetNumber(folder) + 1, ".JPG");
        if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
        const Placed placed = writeNewFile(folder, name, r.bytes);
        if (const Error* e = failed(placed)) return *e;
        Asset a;
        a.localIdentifier = r.localIdentifier;
        a.creationDate = info->dateTimeOriginal.value_or(clock.wallNow());
        a.mediaType = MediaType::Image;
        a.pixelWidth = info->width;
        a.pixelHeight = info->height;
        a.location = r.options.location ? r.options.location : info->location;
        return insertPlaced(std::get<fs::path>(placed), std::move(a));
    }

    // Puts a movie in with its location written into it, unless it already carries one.
    Placed placeMovie(const Request& r, const std::string& name, const MovieInfo& info) {
        if (!r.options.location || info.iso6709) {
            return r.options.moveFile ? moveNewFile(r.file, folder, name) : copyNewFile(r.file, folder, name);
        }
        Error remuxError;
        Placed placed = placeUnderFreeName(folder, name, [&](const fs::path& dst) {
            const int fd = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) return errno;
            ::close(fd);
            remuxError = remuxWithLocation(r.file, dst, *r.options.location);
            if (remuxError) {
                ::unlink(dst.c_str());
                return EIO;
            }
            return 0;
        });
        if (remuxError) return remuxError;
        if (!failed(placed) && r.options.moveFile) removeAfterCommit.push_back(r.file);
        return placed;
    }

    Error createFromFile(const Request& r) {
        std::error_code ec;
        if (!fs::is_regular_file(r.file, ec)) return Error{ErrorCode::FileNotFound, "no such file: " + r.file.string()};
        const std::string name = r.options.originalFilename.empty() ? r.file.filename().string() : r.options.originalFilename;
        if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
        Asset a;
        a.localIdentifier = r.localIdentifier;
        a.creationDate = clock.wallNow();
        a.mediaType = r.mediaType;
        a.location = r.options.location;
        Placed placed;
        if (r.mediaType == MediaType::Video) {
            const auto info = readMovieInfo(r.file);
            if (!info) return Error{ErrorCode::InvalidData, "not a movie: " + r.file.string()};
            a.pixelWidth = info->width;
            a.pixelHeight = info->height;
            a.duration = info->duration;
            if (!a.location && info->iso6709) a.location = parseIso6709(*info->iso6709);
            placed = placeMovie(r, name, *info);
        } else {
            const auto info = readPhotoInfo(readFile(r.file));
            if (!info) return Error{ErrorCode::InvalidData, "not a JPEG photo: " + r.file.string()};
            a.creationDate = info->dateTimeOriginal.value_or(a.creationDate);
            a.pixelWidth = info->width;
            a.pixelHeight = info->height;
            if (!a.location) a.location = info->location;
            placed = r.options.moveFile ? moveNewFile(r.file, folder, name) : copyNewFile(r.file, folder, name);
        }
        if (const Error* e = failed(placed)) return *e;
        const fs::path dst = std::get<fs::path>(placed);
        const bool movedSource = r.options.moveFile && !fs::exists(r.file, ec);
        if (movedSource) {
            // Back where it came from: the source name is free again since it was moved away.
            undo.add([dst, source = r.file] { (void)moveNewFile(dst, source.parent_path(), source.filename().string()); });
            a.fileName = dst.filename().string();
            if (Error e = index.insert(a)) return e;
            result.insertedIds.push_back(a.localIdentifier);
            return {};
        }
        return insertPlaced(dst, std::move(a));
    }

    Error remove(const Request& r) {
        const auto asset = index.find(r.localIdentifier);
        if (!asset) return Error{ErrorCode::AssetNotFound, "no asset " + r.localIdentifier};
        if (Error e = index.remove(r.localIdentifier)) return e;
        if (isSafeFileName(asset->fileName)) removeAfterCommit.push_back(folder / asset->fileName);
        result.removedIds.push_back(r.localIdentifier);
        return {};
    }

    Error setLocation(const Request& r) {
        if (Error e = index.updateLocation(r.localIdentifier, r.location)) return e;
        result.changedIds.push_back(r.localIdentifier);
        return {};
    }

    Error apply(const Request& r) {
        switch (r.kind) {
            case Request::Kind::CreateFromData: return createFromData(r);
            case Request::Kind::CreateFromFile: return createFromFile(r);
            case Request::Kind::Delete: return remove(r);
            case Request::Kind::SetLocation: return setLocation(r);
        }
        return Error{ErrorCode::Database, "unknown request"};
    }
};

}  // namespace

CommitResult commitChanges(AssetIndex& index, const fs::path& folder, const core::Clock& clock,
                           const std::vector<Request>& requests) {
    Commit c{index, folder, clock, {}, {}, {}};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return CommitResult{Error{ErrorCode::Io, "cannot create " + folder.string() + ": " + ec.message()}, {}, {}, {}};
    if (Error e = index.begin()) return CommitResult{e, {}, {}, {}};
    Error error;
    for (const auto& r : requests) {
        if ((error = c.apply(r))) break;
    }
    if (!error) error = index.commit();
    if (error) {
        index.rollback();
        c.undo.run();
        return CommitResult{error, {}, {}, {}};
    }
    for (const auto& file : c.removeAfterCommit) fs::remove(file, ec);
    return std::move(c.result);
}

}  // namespace photos
