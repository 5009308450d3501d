#pragma once

#include <filesystem>
#include <string_view>

namespace core {

// Renames a file that cannot be used to <file>.<why>-<unix time> (with a counter if that name is
// taken), so it is kept for a look but no longer read. Returns the new name, empty on failure.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string_view why);

}  // namespace core
