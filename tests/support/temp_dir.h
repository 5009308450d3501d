#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

// A fresh folder below the system temporary folder, its name starting with `prefix`.
inline std::filesystem::path makeTempDir(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data());
}

}  // namespace test_support

// A fresh folder below the system temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "tarvo-test") : path_(test_support::makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
