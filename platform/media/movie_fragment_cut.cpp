#include "platform/media/movie_fragment_cut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

namespace media {

namespace {

// A regular file opened without following a link; closed when this goes.
class RegularFile {
public:
    RegularFile(const std::string& path, int mode) : fd_(::open(path.c_str(), mode | O_NOFOLLOW | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~RegularFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int fd() const { return fd_; }
    // Its size; empty when it is no regular file or could not be opened.
    std::optional<std::uint64_t> size() const { return size_; }

private:
    int fd_;
    std::optional<std::uint64_t> size_;
};

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | bytes[i];
    return v;
}

struct Box {
    std::uint64_t size = 0;    // header included; 0 when no box can be read there
    std::uint64_t header = 8;  // 16 with a 64-bit size
    std::string type;
};

bool readAt(int fd, unsigned char* into, std::size_t count, std::uint64_t at) {
    while (count > 0) {
        const ssize_t n = ::pread(fd, into, count, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        count -= static_cast<std::size_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The box at `at` that ends by `end`.
Box readBox(int fd, std::uint64_t at, std::uint64_t end) {
    std::array<unsigned char, 16> head{};
    if (end - at < 8 || !readAt(fd, head.data(), 8, at)) return {};
    for (int i = 4; i < 8; ++i) {
        // Box types are printable: anything else is no box (a tail of zeros or garbage).
        if (head[i] < 0x20 || head[i] > 0x7e) return {};
    }
    Box box;
    box.type.assign(reinterpret_cast<const char*>(head.data()) + 4, 4);
    box.size = bigEndian(head.data(), 4);
    if (box.size == 1) {
        // The size follows as 64 bits.
        if (end - at < 16 || !readAt(fd, head.data() + 8, 8, at + 8)) return {};
        box.size = bigEndian(head.data() + 8, 8);
        box.header = 16;
        if (box.size < 16) return {};
    } else if (box.size < 8) {
        // 0 ("up to the end of the file") is never written here: a box cut off as it began.
        return {};
    }
    if (box.size > end - at) return {};
    return box;
}

// Whether the `moov` at `at` announces fragments (holds an `mvex`).
bool announcesFragments(int fd, std::uint64_t at, const Box& moov) {
    const std::uint64_t end = at + moov.size;
    for (std::uint64_t child = at + moov.header; child < end;) {
        const Box box = readBox(fd, child, end);
        if (box.size == 0) return false;
        if (box.type == "mvex") return true;
        child += box.size;
    }
    return false;
}

std::uint64_t wholeLength(const RegularFile& file) {
    if (!file.size()) return 0;
    const std::uint64_t fileSize = *file.size();
    std::uint64_t at = 0;
    std::uint64_t whole = 0;
    bool header = false;
    bool fragmented = false;
    bool fragmentOpen = false;  // a moof waits for its mdat
    int fragments = 0;
    while (at < fileSize) {
        const Box box = readBox(file.fd(), at, fileSize);
        if (box.size == 0) break;
        const std::uint64_t end = at + box.size;
        if (box.type == "moov") {
            if (header) break;
            header = true;
            fragmented = announcesFragments(file.fd(), at, box);
            whole = end;
        } else if (box.type == "moof") {
            if (!fragmented || fragmentOpen) break;
            fragmentOpen = true;
        } else if (box.type == "mdat" && fragmentOpen) {
            fragmentOpen = false;
            ++fragments;
            whole = end;
        } else if (fragmentOpen || (box.type == "mdat" && fragmented)) {
            break;
        } else if (header) {
            // Whole boxes after the index (a movie's data, a fragment index at the end).
            whole = end;
        }
        at = end;
    }
    if (!header || (fragmented && fragments == 0)) return 0;
    return whole;
}

}  // namespace

std::uint64_t wholeMovieLength(const std::string& path) { return wholeLength(RegularFile(path, O_RDONLY)); }

bool cutToWholeMovie(const std::string& path) {
    std::uint64_t whole = 0;
    std::uint64_t size = 0;
    {
        const RegularFile file(path, O_RDONLY);
        whole = wholeLength(file);
        size = file.size().value_or(0);
    }
    if (whole == 0) return false;
    if (whole == size) return true;
    const RegularFile file(path, O_WRONLY);
    return file.size() && ::ftruncate(file.fd(), static_cast<off_t>(whole)) == 0;
}

}  // namespace media
