#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// How many times `part` is found in `text`, overlapping finds counted too: a line said once is found once.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace test_support
