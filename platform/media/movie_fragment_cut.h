#pragma once

#include <cstdint>
#include <string>

namespace media {

// How many leading bytes of a QuickTime file make a movie that plays cleanly to its end. A
// fragmented movie (its header announces fragments) keeps its header and every fragment (a `moof`
// and the whole `mdat` after it) up to the last one written in full, and is nothing without one
// whole fragment. A movie with its index keeps the index and the whole boxes after it. A write cut
// off by a full disk or a kill leaves a last box shorter than it says; that box, a `moof` whose
// `mdat` never came and whatever follows (zeros of a disk that filled, bytes that are no box) are
// left out. 0 when nothing plays, and for what is not a regular file (a link is not followed).
std::uint64_t wholeMovieLength(const std::string& path);

// Cuts the regular file at `path` after its whole movie; false (the file untouched) when nothing
// of it plays or it is no regular file.
bool cutToWholeMovie(const std::string& path);

}  // namespace media
