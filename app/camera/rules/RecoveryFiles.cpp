/*
 * Names, finds and lists the numbered movies kept beside the temporary recording file.
 * keptMoviePath builds "<stem>-<n><ext>" in the same folder, and freeKeptMoviePath probes those
 * names from 2 upward. keptMovies scans that folder, parses each name back with keptNumber and
 * sorts the matches by number.
 */
#include "app/camera/rules/RecoveryFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace camera {

namespace fs = std::filesystem;

namespace {

// The number of a kept movie's name, 0 when the name is not one.
int keptNumber(const fs::path& file, const fs::path& recTempFile) {
    const std::string prefix = recTempFile.stem().string() + "-";
    const std::string name = file.filename().string();
    const std::string ext = recTempFile.extension().string();
    // The name must be longer than prefix plus extension, so "<stem>-<ext>" with no digits gives
    // 0.
    if (name.size() <= prefix.size() + ext.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0) {
        return 0;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
    // At most six digits keeps stoi inside int; "-02" parses to 2 and is listed, even though
    // keptMoviePath would write "-2".
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return std::stoi(digits);
}

}  // namespace

std::string keptMoviePath(const std::string& recTempFile, int number) {
    const fs::path base(recTempFile);
    return (base.parent_path() / (base.stem().string() + "-" + std::to_string(number) + base.extension().string())).string();
}

std::string freeKeptMoviePath(const std::string& recTempFile) {
    std::error_code ec;
    for (int n = 2;; ++n) {
        const std::string candidate = keptMoviePath(recTempFile, n);
        // A candidate whose status cannot be read also counts as free.
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

std::vector<std::string> keptMovies(const std::string& recTempFile) {
    const fs::path base(recTempFile);
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(base.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        // A link is no movie of ours.
        if (!fs::is_regular_file(it->symlink_status(ec))) continue;
        // Numbers below 2 are skipped, including the 0 of a name that does not match.
        if (const int n = keptNumber(it->path(), base); n >= 2) found.emplace_back(n, it->path().string());
    }
    // Pairs sort by number first, so "-10" comes after "-9" and not after "-1".
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [n, path] : found) paths.push_back(std::move(path));
    return paths;
}

}  // namespace camera
