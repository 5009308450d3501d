#include "platform/store/suite_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/core/fd_io.h"
#include "platform/core/json_nesting.h"
#include "platform/store/suite_numbers.h"

namespace store::detail {

SuiteRead readSuiteFile(const std::filesystem::path& file) {
    SuiteRead result;
    // Not blocking at the open: a FIFO put in the file's place must not hold the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.status = errno == ENOENT ? SuiteRead::Status::Missing : SuiteRead::Status::Bad;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxSuiteBytes) {
        ::close(fd);
        result.status = SuiteRead::Status::Bad;
        return result;
    }
    std::string data;
    char buffer[8192];
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > kMaxSuiteBytes) {
            failed = true;
            break;
        }
    }
    ::close(fd);
    if (failed) {
        result.status = SuiteRead::Status::Bad;
        return result;
    }
    if (!core::jsonNestingWithin(data, kMaxSuiteDepth)) {
        result.status = SuiteRead::Status::Bad;
        return result;
    }
    auto parsed = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
    // One number out of a double's range fails the whole text: only its setting is lost.
    if (parsed.is_discarded()) {
        if (auto tamed = tameOverflowingNumbers(data)) {
            parsed = nlohmann::json::parse(tamed->text, nullptr, /*allow_exceptions=*/false);
            if (parsed.is_object()) {
                for (const auto& key : tamed->keys) parsed.erase(key);
            }
        }
    }
    if (parsed.is_discarded() || !parsed.is_object()) {
        result.status = SuiteRead::Status::Bad;
        return result;
    }
    result.status = SuiteRead::Status::Ok;
    result.object = std::move(parsed);
    return result;
}

bool writeSuiteFile(const std::filesystem::path& file, const nlohmann::json& object) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string text = object.dump() + "\n";
    const bool written = core::writeAll(fd, text.data(), text.size()) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The folder is not flushed: after a power cut the rename may be lost, leaving the previous
    // whole file, which is an acceptable loss for one setting and halves the cost of a write.
    return true;
}

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    using namespace std::chrono_literals;
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    // Tried again and again rather than waited for: flock has no time limit, and a holder that
    // hangs must not hang this process with it.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::steady_clock::duration pause = 1ms;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            heldElsewhere_ = true;
            break;
        }
        std::this_thread::sleep_for(std::min(pause, deadline - now));
        pause = std::min<std::chrono::steady_clock::duration>(pause * 2, 50ms);
    }
    ::close(fd_);
    fd_ = -1;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace store::detail
