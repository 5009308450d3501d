// A disk that another program fills while a movie is recorded, at several moments. From that
// moment no file of the process may grow, or only by a few bytes more than the fragments file
// holds (a fragment then breaks off in the middle): a file-size limit, set in a forked child of
// the screen, stands for the full disk without a mount. The recording ends with the storage
// alert; a later start saves what the whole fragments hold, a movie that decodes without an
// error, and no temporary file stays behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/media/movie_probe.h"
#include "tests/app/camera/fixtures/KilledRuns.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"
#include "tests/support/movie_decode.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

// The fragments of a recording end at its key frames, every 2 s.
constexpr double kFragmentSeconds = 2.0;

// From now on no file may grow past `room` bytes beyond the fragments file's size (0: not at all).
void fillTheDisk(const std::string& fragments, std::uintmax_t room) {
    // A write past the limit fails with an error instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    const rlim_t at = room == 0 ? 0 : fs::file_size(fragments, ec) + room;
    const rlimit limit{at, at};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Child exit codes of a recording onto a disk filled `at` seconds in.
enum FillRun { Ended = 0, NotStarted = 3, StillRecording = 4, NoStorageAlert = 5 };

int recordOntoADiskFilledAt(const fs::path& home, double at, std::uintmax_t room) {
    return runChild(home, [at, room](ScreenHarness& h) {
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
        h.showScreen();
        h.vc_->actBtnRec();
        if (!h.vc_->video.b_RecFlg) return NotStarted;
        h.run(at);
        fillTheDisk(media::movieFragmentsPath(h.tempMovie().string()), room);
        h.run(30.0);
        if (h.vc_->video.b_RecFlg || h.vc_->video.b_RecNowProc) return StillRecording;
        return h.frontMessage() == app::localized("Video_StorageStop_Msg") ? Ended : NoStorageAlert;
    });
}

struct FillOutcome {
    int childStatus = -1;
    LibraryAudit audit;
    double movieSeconds = 0;  // ffprobe's length of the movie saved, 0 without one
    double librarySeconds = 0;  // the length the library holds for it
    std::string decodeErrors;   // ffmpeg's while decoding it frame by frame
    bool leftovers = false;   // the temporary movie or its fragments after the restart
    std::string documents;    // the names in Documents after the restart
};

// The recording, then a start that saves everything offered.
FillOutcome fillThenRestart(const fs::path& home, double at, std::uintmax_t room = 0) {
    FillOutcome o;
    o.childStatus = recordOntoADiskFilledAt(home, at, room);
    o.audit = recoverAndAudit(home, SameBytes::PhotosOnly);
    const fs::path documents = home / "Documents";
    const std::string movie = (documents / "output_TarvoCam.mov").string();
    o.leftovers = fs::exists(movie) || fs::exists(media::movieFragmentsPath(movie));
    for (const auto& entry : fs::directory_iterator(documents)) o.documents += entry.path().filename().string() + " ";
    for (const auto& entry : fs::directory_iterator(home / "Pictures")) {
        if (entry.path().extension() != ".MOV") continue;
        o.movieSeconds = videotest::probeDuration(videotest::probe(entry.path())).value_or(0.0);
        o.decodeErrors = test_support::movieDecodeErrors(entry.path().string());
    }
    o.librarySeconds = o.audit.movieSeconds;
    return o;
}

// Whole fragments written before the disk was full.
int wholeFragmentsBefore(double at) { return static_cast<int>(at / kFragmentSeconds); }

class DiskFilledFromElsewhere : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(home_); }
    const fs::path home_ = makeTempHome();
};

TEST_F(DiskFilledFromElsewhere, TheRecordingEndsWithTheAlertAndARestartSavesItsWholeFragments) {
    const struct {
        double at;
        std::uintmax_t room;  // bytes the fragments file may still grow by: 3 breaks off in a
                              // fragment's header, 3000 in its media
        int movies;
        double atLeastSeconds;
        double atMostSeconds;  // the whole fragments before
    } cases[] = {
        // Before the first fragment is whole: nothing to keep, and nothing left behind.
        {0.5, 0, 0, 0.0, 0.0},
        {0.5, 3, 0, 0.0, 0.0},
        {0.5, 3000, 0, 0.0, 0.0},
        {3.5, 0, 1, 1.9, 2.2},
        {3.5, 3, 1, 1.9, 2.2},
        {3.5, 3000, 1, 1.9, 2.2},
        {7.5, 0, 1, 5.9, 6.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "disk filled " << c.at << " s into the recording, " << c.room
                                          << " bytes left");
        fs::remove_all(home_);
        const FillOutcome o = fillThenRestart(home_, c.at, c.room);
        ASSERT_TRUE(WIFEXITED(o.childStatus)) << "the recording crashed: " << o.childStatus;
        EXPECT_EQ(WEXITSTATUS(o.childStatus), Ended) << "3: no start, 4: still recording, 5: no storage alert";
        EXPECT_EQ(o.audit.movies, c.movies) << o.audit.describe();
        expectEveryFileInOneRow(o.audit);
        EXPECT_FALSE(o.leftovers) << o.documents;
        if (c.movies > 0) {
            EXPECT_GE(o.movieSeconds, c.atLeastSeconds);
            EXPECT_LE(o.movieSeconds, c.atMostSeconds);
            EXPECT_NEAR(o.librarySeconds, o.movieSeconds, 0.05);
            EXPECT_EQ(o.decodeErrors, "");
        }
    }
}

// The disk filled at random moments of many recordings (a longer run by hand or by the kill
// campaign). A recording with a whole fragment before the fill is lost when no movie of at least
// that length reaches the library; more than one movie, or one in two rows, is a duplicate.
TEST_F(DiskFilledFromElsewhere, SeededMomentsLoseNothing) {
    const std::uint32_t seed = seedFromEnvironment("TARVO_FILL_SEED", 20241215);
    const int runs = static_cast<int>(fromEnvironment("TARVO_FILL_RUNS", 3));
    std::mt19937 rng(seed);
    int kept = 0;
    int lost = 0;
    int duplicated = 0;
    int failedRuns = 0;
    for (int run = 0; run < runs; ++run) {
        const double at = std::uniform_real_distribution<double>(0.3, 12.0)(rng);
        SCOPED_TRACE(::testing::Message() << "run " << run << ": disk filled " << at << " s in");
        fs::remove_all(home_);
        const FillOutcome o = fillThenRestart(home_, at);
        const bool ended = WIFEXITED(o.childStatus) && WEXITSTATUS(o.childStatus) == Ended;
        EXPECT_TRUE(ended) << o.childStatus;
        EXPECT_FALSE(o.leftovers) << o.documents;
        failedRuns += !ended || o.leftovers;
        // The encoder runs a little behind the screen: the fragment that ended just before the
        // fill may not have been written yet.
        const int whole = wholeFragmentsBefore(at - 1.0);
        kept += o.audit.movies > 0;
        if (whole > 0 && (o.audit.movies == 0 || o.movieSeconds < whole * kFragmentSeconds - 0.1)) ++lost;
        duplicated += std::max(0, o.audit.movies - 1) + o.audit.duplicates();
    }
    std::printf("filled disks (seed %u): %d runs; %d movies kept; lost %d, duplicated %d; runs without the alert or "
                "with files left %d\n",
                seed, runs, kept, lost, duplicated, failedRuns);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
}

}  // namespace
}  // namespace camera::testing
