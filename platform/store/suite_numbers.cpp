/*
 * Rewrites a JSON text so that numbers a double cannot hold become null, and records the top-level
 * keys that held them, so the rest can still be parsed. A single pass copies the text, skipping
 * each string whole. It tracks bracket depth and whether the outermost value is an object,
 * remembers the latest depth-1 key, and tests each number-like run with strtod in the C locale.
 */
#include "platform/store/suite_numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

namespace store::detail {
namespace {

// A malformed run such as "1-2" is copied as it is, because strtod reads only "1", which does not
// overflow; the parser then rejects it.
bool isNumberChar(char c) { return (c >= '0' && c <= '9') || std::strchr("+-.eE", c) != nullptr; }

// Read as the parser reads it, whatever the process's locale says of the decimal point.
bool overflows(const std::string& number) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return std::isinf(::strtod_l(number.c_str(), nullptr, cLocale));
}

// The text of a key as written (with its quotes and escapes).
std::string keyOf(std::string_view quoted) {
    const auto parsed = nlohmann::json::parse(quoted, nullptr, /*allow_exceptions=*/false);
    return parsed.is_string() ? parsed.get<std::string>() : std::string(quoted);
}

}  // namespace

std::optional<TamedNumbers> tameOverflowingNumbers(std::string_view text) {
    TamedNumbers out;
    out.text.reserve(text.size());
    bool tamed = false;
    int depth = 0;
    bool topIsObject = false;
    bool expectKey = false;
    std::string key;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            const std::string_view quoted = text.substr(i, end - i);
            if (depth == 1 && expectKey) {
                key = keyOf(quoted);
                expectKey = false;
            }
            out.text += quoted;
            i = end;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && isNumberChar(text[end])) ++end;
            const std::string number(text.substr(i, end - i));
            if (overflows(number)) {
                out.text += "null";
                // The key is the one last read at depth 1, so a number nested deeper, as in
                // {"a":{"b":1e400}}, marks "a" as a whole.
                if (depth >= 1) out.keys.insert(key);
                tamed = true;
            } else {
                out.text += number;
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') {
            if (++depth == 1) topIsObject = c == '{';
            expectKey = depth == 1 && topIsObject;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1 && topIsObject) {
            expectKey = true;
        }
        out.text += c;
        ++i;
    }
    if (!tamed) return std::nullopt;
    return out;
}

}  // namespace store::detail
