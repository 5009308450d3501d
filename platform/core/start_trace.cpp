#include "platform/core/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace core {

StartTrace::StartTrace(std::filesystem::path file) : file_(std::move(file)) {}

void StartTrace::mark(std::string_view step) {
    if (file_.empty()) return;
    std::lock_guard lock(mutex_);
    markLocked(step);
}

void StartTrace::markAfter(std::string_view before, std::string_view step) {
    if (file_.empty()) return;
    std::lock_guard lock(mutex_);
    if (marked_.find(before) != marked_.end()) markLocked(step);
}

void StartTrace::markLocked(std::string_view step) {
    // Looked up before inserting: steps marked on every frame must not allocate.
    if (marked_.find(step) != marked_.end()) return;
    marked_.emplace(step);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count();
    if (std::FILE* f = std::fopen(file_.c_str(), "a")) {
        std::fprintf(f, "%.*s\t%.6f\n", static_cast<int>(step.size()), step.data(), seconds);
        std::fclose(f);
    }
}

StartTrace& StartTrace::process() {
    // Never destroyed: marks may come from threads still running at exit.
    static StartTrace* trace = [] {
        const char* file = std::getenv("TARVO_START_TRACE");
        return new StartTrace(file != nullptr ? file : "");
    }();
    return *trace;
}

}  // namespace core
