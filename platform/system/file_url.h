#pragma once

#include <filesystem>
#include <string>

namespace sys {

// "file://" and the absolute path with every byte outside the unreserved set and "/" escaped as
// %XX, so that blanks and other characters cannot split or change the URL.
std::string fileUrl(const std::filesystem::path& absolutePath);

}  // namespace sys
