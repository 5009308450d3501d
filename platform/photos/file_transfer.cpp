/*
 * Puts files into a folder without ever replacing a name that is taken. Content is built under a
 * hidden sibling name, flushed to disk, then hard-linked to its final name, and the hidden name is
 * dropped afterwards. Moves try a hard link first and fall back to a copy. Sources that are links
 * are refused by both the lstat check and O_NOFOLLOW. fileError maps errno values to library error
 * codes.
 */
#include "platform/photos/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/fd_io.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

// A link is no file of its own: moved, it would give the library a second name of another file.
bool isRegularFile(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

fs::path hiddenFor(const fs::path& dst) {
    return dst.parent_path() / (std::string(kPlacingPrefix) + dst.filename().string());
}

// Writes into a file that must not exist yet, flushed to disk; removes it on failure.
Error writeExclusive(const fs::path& file, const std::function<int(int fd)>& write) {
    // O_EXCL fails if the name already exists, so a leftover file is never written into.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fileError("cannot create " + file.filename().string(), errno);
    int err = write(fd);
    // The data is flushed before the file counts as written; a close error is kept only if nothing
    // failed earlier.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(file.c_str());
        return fileError("cannot write " + file.filename().string(), err);
    }
    return {};
}

int copyInto(const fs::path& source, int out) {
    // O_NOFOLLOW makes a source that is a link fail instead of being read through.
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return errno;
    int err = 0;
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        if ((err = core::writeAll(out, buffer, static_cast<std::size_t>(n))) != 0) break;
    }
    ::close(in);
    return err;
}

}  // namespace

Error fileError(const std::string& what, int err) {
    ErrorCode code = ErrorCode::Io;
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) code = ErrorCode::DiskFull;
    // This check runs second, so if a value were in both lists, NotWritable would win over
    // DiskFull.
    if (err == EACCES || err == EPERM || err == EROFS) code = ErrorCode::NotWritable;
    return Error{code, what + ": " + std::strerror(err)};
}

Error placeFilled(const fs::path& dst, const std::function<Error(const fs::path&)>& fill) {
    const fs::path hidden = hiddenFor(dst);
    ::unlink(hidden.c_str());
    if (Error e = fill(hidden)) {
        ::unlink(hidden.c_str());
        return e;
    }
    // A hard link fails when the name is taken, so nothing is ever replaced.
    const int rc = ::link(hidden.c_str(), dst.c_str());
    // errno is saved before unlink can overwrite it.
    const int err = errno;
    ::unlink(hidden.c_str());
    if (rc != 0) return fileError("cannot place " + dst.filename().string(), err);
    return {};
}

Error writeFileAt(const fs::path& dst, std::span<const std::uint8_t> bytes) {
    return placeFilled(dst, [&](const fs::path& hidden) {
        return writeExclusive(hidden, [&](int fd) { return core::writeAll(fd, bytes.data(), bytes.size()); });
    });
}

Error copyFileTo(const fs::path& source, const fs::path& dst) {
    if (!isRegularFile(source)) return Error{ErrorCode::FileNotFound, "no such file: " + source.string()};
    return placeFilled(dst, [&](const fs::path& hidden) {
        return writeExclusive(hidden, [&](int fd) { return copyInto(source, fd); });
    });
}

Error moveFileTo(const fs::path& source, const fs::path& dst) {
    if (!isRegularFile(source)) return Error{ErrorCode::FileNotFound, "no such file: " + source.string()};
    // The hard link fails when `dst` exists. Only errors meaning "cannot link here", such as
    // crossing devices, fall back to a copy.
    if (::link(source.c_str(), dst.c_str()) != 0) {
        const int err = errno;
        if (err != EXDEV && err != EPERM && err != ENOTSUP && err != EMLINK) {
            return fileError("cannot place " + dst.filename().string(), err);
        }
        if (Error e = copyFileTo(source, dst)) return e;
    }
    // If the source cannot be removed, the new name is removed, so the file does not end up under
    // two names.
    if (::unlink(source.c_str()) != 0) {
        const int err = errno;
        ::unlink(dst.c_str());
        return fileError("cannot move " + source.filename().string(), err);
    }
    return {};
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Files of different sizes are unequal without reading them.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        // Blocks are compared in pairs; the final short read must match in length as well as in
        // bytes.
        if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) return false;
    }
    return fa.eof() && fb.eof();
}

void removeStalePlacings(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Removes every entry with the hidden-placing prefix, whatever it is.
        if (it->path().filename().string().starts_with(kPlacingPrefix)) ::unlink(it->path().c_str());
    }
}

}  // namespace photos
