/*
 * Wraps file-system work in calls that report failure as false, empty or nothing instead of
 * throwing. Moves refuse to replace an existing target and fall back to copying and then removing
 * across file systems. Atomic writes go through an mkostemp temporary beside the target that is
 * renamed over it, and removeInterruptedWrites recognises those temporaries by name so that
 * leftovers of a killed write can be cleared.
 */
#include "platform/system/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/core/fd_io.h"

namespace sys {
namespace {

bool entryExists(const std::filesystem::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as present.
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

bool fileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool removePath(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    // Success is judged by the path being gone, not only by the absence of an error.
    return !ec && !entryExists(path);
}

bool movePath(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!entryExists(from) || entryExists(to)) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // The file system cannot refuse to replace; the target was checked just above.
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    // Only a move across file systems (EXDEV) goes on to copy; any other error returns false with
    // the source still in place.
    if (errno != EXDEV) return false;
    std::error_code ec;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
    if (ec) {
        // A partial copy is removed so that a failed move leaves no half-made target behind; the
        // source stays.
        std::filesystem::remove_all(to, ec);
        return false;
    }
    return removePath(from);
}

namespace {

// The six letters and digits mkstemp puts in place of "XXXXXX".
bool isRandomPart(std::string_view part) {
    return part.size() == 6 && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalnum(c); });
}

bool isTemporaryOf(std::string_view name, const std::string& file) {
    const std::string atomic = file + ".tmp-";
    const std::string jpeg = "." + file + ".";
    // For file "a.jpg", both "a.jpg.tmp-Ab12Cd" and ".a.jpg.Ab12Cd" match; "a.jpg.tmp-" alone, or
    // with seven characters after it, does not.
    return (name.starts_with(atomic) && isRandomPart(name.substr(atomic.size()))) ||
           (name.starts_with(jpeg) && isRandomPart(name.substr(jpeg.size())));
}

}  // namespace

int removeInterruptedWrites(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.empty()) return 0;
    std::error_code ec;
    int removed = 0;
    // An error while listing ends the loop quietly, so a folder that cannot be read gives 0.
    for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !isTemporaryOf(it->path().filename().string(), name)) continue;
        if (std::filesystem::remove(it->path(), ec)) ++removed;
    }
    return removed;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    std::string pattern = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // fchmod runs before the rename so the target never shows mkostemp's 0600; fsync makes sure
    // the renamed file holds the bytes.
    const bool written = core::writeAll(fd, bytes.data(), bytes.size()) == 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::uint64_t> freeDiskBytes(const std::filesystem::path& path) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

}  // namespace sys
