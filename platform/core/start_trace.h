#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace core {

// Marks of the start-up's steps, for measuring how long the first camera picture takes to show.
// Each step is written once, the first time it is marked, as "<step>\t<seconds since the epoch>"
// appended to the file: the wall clock, so that a script can compare with the time it started the
// program. Without a file nothing is written and a mark costs a test.
class StartTrace {
public:
    explicit StartTrace(std::filesystem::path file);

    void mark(std::string_view step);
    // Marks `step` only once `before` has been marked: "shown" after "drawn".
    void markAfter(std::string_view before, std::string_view step);

    // The process's trace: to the file named by TARVO_START_TRACE, or nowhere.
    static StartTrace& process();

private:
    void markLocked(std::string_view step);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::set<std::string, std::less<>> marked_;
};

inline void markStartStep(std::string_view step) { StartTrace::process().mark(step); }

}  // namespace core
