#pragma once

#include <string>

namespace media {

// Seconds of video a movie file holds as a reader finds it (a cut-off fragmented movie counts
// up to its last whole fragment); 0 when it is not a movie with a video track.
double movieSeconds(const std::string& path);

// While a movie is recorded its packets also go, in fragments, to this file beside it; it is
// removed once the movie is finished.
std::string movieFragmentsPath(const std::string& path);

// After a recording that did not finish (killed, or stopped by a failed write) the movie itself
// has no index, but its fragments file plays up to its last whole fragment: cut there, that file
// takes the movie's place. A movie that plays is cut after its end (a tail that is no movie goes).
// Returns the seconds the movie at `path` holds afterwards. When nothing of it plays (a recording
// cut off inside its first fragment), the movie and its fragments file are removed and 0
// returned: they are no movie, and on a full disk their room is wanted back. Only regular files
// are taken, cut or removed; a link in their place is left as it is.
double salvageMovie(const std::string& path);

}  // namespace media
