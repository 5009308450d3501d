/*
 * Checks the names of kept movies beside the temporary movie. A number is joined with a hyphen
 * before the extension, and the free name is the lowest number from 2 that has no file. The
 * listing holds only numbered .mov files of the same stem, in numeric order; names with -x or -1,
 * another extension or another stem, and the temporary movie itself are left out.
 */
#include "app/camera/rules/RecoveryFiles.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace camera {
namespace {

namespace fs = std::filesystem;

TEST(RecoveryFilesTest, KeptMoviesAreNumberedBesideTheTemporaryMovieAndListedInOrder) {
    const TempDir folder("tarvo-kept");
    const fs::path& dir = folder.path();
    const std::string temp = (dir / "output_TarvoCam.mov").string();
    EXPECT_EQ(keptMoviePath(temp, 2), (dir / "output_TarvoCam-2.mov").string());
    EXPECT_EQ(freeKeptMoviePath(temp), keptMoviePath(temp, 2));
    EXPECT_TRUE(keptMovies(temp).empty());

    for (const char* name : {"output_TarvoCam.mov", "output_TarvoCam-2.mov", "output_TarvoCam-10.mov",
                             "output_TarvoCam-3.mov", "output_TarvoCam-x.mov", "output_TarvoCam-1.mov",
                             "output_TarvoCam-4.jpg", "other-5.mov"}) {
        // Each file gets one byte so it exists on disk.
        std::ofstream(dir / name) << "m";
    }
    // 2 and 3 are taken and 10 leaves a gap, so the free number is 4, not 11.
    EXPECT_EQ(freeKeptMoviePath(temp), keptMoviePath(temp, 4));
    // Numeric order puts 10 after 3, unlike a text sort.
    const std::vector<std::string> expected = {keptMoviePath(temp, 2), keptMoviePath(temp, 3), keptMoviePath(temp, 10)};
    EXPECT_EQ(keptMovies(temp), expected);
}

}  // namespace
}  // namespace camera
