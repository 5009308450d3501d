#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace store::detail {

// The state of a suite file as read from disk.
struct SuiteRead {
    enum class Status { Ok, Missing, Bad };
    Status status = Status::Missing;
    nlohmann::json object = nlohmann::json::object();
};

// A suite file larger or nested deeper than this is not one the application wrote.
inline constexpr std::size_t kMaxSuiteBytes = 1 << 20;
inline constexpr int kMaxSuiteDepth = 16;

// Reads and parses the file; Bad when it is not a regular file, cannot be read, is over the
// limits above or is not one JSON object.
SuiteRead readSuiteFile(const std::filesystem::path& file);

// Writes the object compactly to <file>.tmp, flushes it to disk and renames it over the file.
bool writeSuiteFile(const std::filesystem::path& file, const nlohmann::json& object);

// An exclusive advisory lock on a lock file, held for the object's lifetime. Waits at most `wait`
// for another holder to let go.
class FileLock {
public:
    FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return fd_ >= 0; }
    // Another holder kept the lock past the wait.
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace store::detail
