#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace store::detail {

// A JSON text with every number too large for a double (such as 1e400, which no parser takes)
// written as null, and the top-level keys whose values held one.
struct TamedNumbers {
    std::string text;
    std::set<std::string> keys;
};

// Nothing when the text holds no such number.
std::optional<TamedNumbers> tameOverflowingNumbers(std::string_view text);

}  // namespace store::detail
