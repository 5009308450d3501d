#pragma once

#include <string_view>

namespace core {

// Whether a JSON text nests its arrays and objects no deeper than `maxDepth` (brackets inside
// strings do not count). Checked before a document from outside is parsed: a parsed document is
// copied and destroyed by recursion, which a deep one would take past the end of the stack.
bool jsonNestingWithin(std::string_view text, int maxDepth);

}  // namespace core
