#pragma once

#include <string>
#include <vector>

namespace camera {

// A movie of an earlier version that met a movie at the current temporary path is kept beside
// it as "<stem>-2<ext>", "<stem>-3<ext>", ... ("output_TarvoCam-2.mov"), so neither is lost.
std::string keptMoviePath(const std::string& recTempFile, int number);
// The first of those names that is free.
std::string freeKeptMoviePath(const std::string& recTempFile);
// The kept movies that exist, in number order.
std::vector<std::string> keptMovies(const std::string& recTempFile);

}  // namespace camera
