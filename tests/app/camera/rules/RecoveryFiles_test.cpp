#include "app/camera/rules/RecoveryFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace camera {
namespace {

namespace fs = std::filesystem;

TEST(RecoveryFilesTest, KeptMoviesAreNumberedBesideTheTemporaryMovieAndListedInOrder) {
    const fs::path dir = fs::temp_directory_path() / ("tarvo_kept_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string temp = (dir / "output_TarvoCam.mov").string();
    EXPECT_EQ(keptMoviePath(temp, 2), (dir / "output_TarvoCam-2.mov").string());
    EXPECT_EQ(freeKeptMoviePath(temp), keptMoviePath(temp, 2));
    EXPECT_TRUE(keptMovies(temp).empty());

    for (const char* name : {"output_TarvoCam.mov", "output_TarvoCam-2.mov", "output_TarvoCam-10.mov",
                             "output_TarvoCam-3.mov", "output_TarvoCam-x.mov", "output_TarvoCam-1.mov",
                             "output_TarvoCam-4.jpg", "other-5.mov"}) {
        std::ofstream(dir / name) << "m";
    }
    EXPECT_EQ(freeKeptMoviePath(temp), keptMoviePath(temp, 4));
    const std::vector<std::string> expected = {keptMoviePath(temp, 2), keptMoviePath(temp, 3), keptMoviePath(temp, 10)};
    EXPECT_EQ(keptMovies(temp), expected);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace camera
