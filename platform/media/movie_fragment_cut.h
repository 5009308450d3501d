#pragma once

#include <cstdint>
#include <string>

namespace media {

// How many leading bytes of a fragmented QuickTime file a reader can play: its header and every
// fragment (a `moof` and the whole `mdat` after it) up to the last one written in full. A write
// cut off by a full disk or a kill leaves a last box shorter than it says; that box and a `moof`
// whose `mdat` never came are left out. 0 when the header itself is not whole.
std::uint64_t wholeFragmentsLength(const std::string& path);

// Cuts the file at `path` after its last whole fragment; false when nothing of it plays.
bool cutToWholeFragments(const std::string& path);

}  // namespace media
