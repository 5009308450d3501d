#include "platform/photos/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/fd_io.h"
#include "platform/photos/file_names.h"

namespace photos {
namespace {

constexpr int kMaxAlternates = 10000;

int openExclusive(const std::filesystem::path& dst) {
    return ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

// Copies into a file that must not exist yet; removes the partial file on failure.
int copyExclusive(const std::filesystem::path& source, const std::filesystem::path& dst) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == EEXIST ? EIO : errno;
    const int out = openExclusive(dst);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        if ((err = core::writeAll(out, buffer, static_cast<std::size_t>(n))) != 0) break;
    }
    ::close(in);
    if (::close(out) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(dst.c_str());
        return err == EEXIST ? EIO : err;
    }
    return 0;
}

Error ioError(const std::string& what, int err) { return Error{ErrorCode::Io, what + ": " + std::strerror(err)}; }

bool isRegularFile(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Placed placeUnderFreeName(const std::filesystem::path& dir, const std::string& name,
                          const std::function<int(const std::filesystem::path&)>& attempt) {
    if (!isSafeFileName(name)) return Error{ErrorCode::InvalidFileName, "unsafe file name: " + name};
    for (int k = 1; k <= kMaxAlternates; ++k) {
        const std::string candidate = k == 1 ? name : alternateName(name, k);
        const auto dst = dir / candidate;
        const int err = attempt(dst);
        if (err == 0) return dst;
        if (err != EEXIST) return ioError("cannot place " + candidate, err);
    }
    return Error{ErrorCode::Io, "no free name for " + name};
}

Placed writeNewFile(const std::filesystem::path& dir, const std::string& name, std::span<const std::uint8_t> bytes) {
    return placeUnderFreeName(dir, name, [&](const std::filesystem::path& dst) {
        const int fd = openExclusive(dst);
        if (fd < 0) return errno;
        int err = core::writeAll(fd, bytes.data(), bytes.size());
        if (::close(fd) != 0 && err == 0) err = errno;
        if (err != 0) {
            ::unlink(dst.c_str());
            return err == EEXIST ? EIO : err;
        }
        return 0;
    });
}

Placed copyNewFile(const std::filesystem::path& source, const std::filesystem::path& dir, const std::string& name) {
    if (!isRegularFile(source)) return Error{ErrorCode::FileNotFound, "no such file: " + source.string()};
    return placeUnderFreeName(dir, name, [&](const std::filesystem::path& dst) { return copyExclusive(source, dst); });
}

Placed moveNewFile(const std::filesystem::path& source, const std::filesystem::path& dir, const std::string& name) {
    if (!isRegularFile(source)) return Error{ErrorCode::FileNotFound, "no such file: " + source.string()};
    return placeUnderFreeName(dir, name, [&](const std::filesystem::path& dst) {
        // A hard link fails when the name is taken, so nothing is ever replaced.
        if (::link(source.c_str(), dst.c_str()) != 0) {
            const int err = errno;
            if (err == EEXIST) return EEXIST;
            if (err != EXDEV && err != EPERM && err != ENOTSUP && err != EMLINK) return err;
            if (const int copyErr = copyExclusive(source, dst); copyErr != 0) return copyErr;
        }
        if (::unlink(source.c_str()) != 0) {
            const int err = errno;
            ::unlink(dst.c_str());
            return err == EEXIST ? EIO : err;
        }
        return 0;
    });
}

}  // namespace photos
