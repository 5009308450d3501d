/*
 * Renames an unusable file beside itself, naming the copy after the reason and the current Unix
 * second, and steps a counter past any name that is already taken.
 */
#include "platform/core/move_aside.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace core {

std::filesystem::path moveAside(const std::filesystem::path& file, std::string_view why) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const std::string base = file.string() + "." + std::string(why) + "-" + std::to_string(seconds);
    std::string target = base;
    struct stat st {};
    // lstat does not follow links, so even a dangling link marks a name as taken; with "x.bad-100"
    // present, the next name tried is "x.bad-100-1".
    for (int i = 1; ::lstat(target.c_str(), &st) == 0; ++i) target = base + "-" + std::to_string(i);
    if (std::rename(file.c_str(), target.c_str()) != 0) return {};
    return target;
}

}  // namespace core
