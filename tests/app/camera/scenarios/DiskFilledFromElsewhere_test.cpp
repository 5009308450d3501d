// A disk that another program fills while a movie is recorded, at several moments. From that
// moment no file of the process may grow: a file-size limit of 0, set in a forked child of the
// screen, stands for the full disk without a mount. The recording ends with the storage alert;
// a later start saves what the fragments hold, and no temporary file stays behind.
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

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

// The fragments of a recording end at its key frames, every 2 s.
constexpr double kFragmentSeconds = 2.0;

void fillTheDisk() {
    // A write past the limit fails with an error instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

// Child exit codes of a recording onto a disk filled `at` seconds in.
enum FillRun { Ended = 0, NotStarted = 3, StillRecording = 4, NoStorageAlert = 5 };

int recordOntoADiskFilledAt(const fs::path& home, double at) {
    return runChild(home, [at](ScreenHarness& h) {
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
        h.showScreen();
        h.vc_->actBtnRec();
        if (!h.vc_->video.b_RecFlg) return NotStarted;
        h.run(at);
        fillTheDisk();
        h.run(30.0);
        if (h.vc_->video.b_RecFlg || h.vc_->video.b_RecNowProc) return StillRecording;
        return h.frontMessage() == app::localized("Video_StorageStop_Msg") ? Ended : NoStorageAlert;
    });
}

struct FillOutcome {
    int childStatus = -1;
    LibraryAudit audit;
    double movieSeconds = 0;  // ffprobe's length of the movie saved, 0 without one
    bool leftovers = false;   // the temporary movie or its fragments after the restart
    std::string documents;    // the names in Documents after the restart
};

// The recording, then a start that saves everything offered.
FillOutcome fillThenRestart(const fs::path& home, double at) {
    FillOutcome o;
    o.childStatus = recordOntoADiskFilledAt(home, at);
    o.audit = recoverAndAudit(home, SameBytes::PhotosOnly);
    const fs::path documents = home / "Documents";
    const std::string movie = (documents / "output_TarvoCam.mov").string();
    o.leftovers = fs::exists(movie) || fs::exists(media::movieFragmentsPath(movie));
    for (const auto& entry : fs::directory_iterator(documents)) o.documents += entry.path().filename().string() + " ";
    for (const auto& entry : fs::directory_iterator(home / "Pictures")) {
        if (entry.path().extension() != ".MOV") continue;
        o.movieSeconds = videotest::probeDuration(videotest::probe(entry.path())).value_or(0.0);
    }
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
        int movies;
        double atLeastSeconds;
    } cases[] = {
        // Before the first fragment is whole: nothing to keep, and nothing left behind.
        {0.5, 0, 0.0},
        {3.5, 1, 1.9},
        {7.5, 1, 5.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "disk filled " << c.at << " s into the recording");
        fs::remove_all(home_);
        const FillOutcome o = fillThenRestart(home_, c.at);
        ASSERT_TRUE(WIFEXITED(o.childStatus)) << "the recording crashed: " << o.childStatus;
        EXPECT_EQ(WEXITSTATUS(o.childStatus), Ended) << "3: no start, 4: still recording, 5: no storage alert";
        EXPECT_EQ(o.audit.movies, c.movies) << o.audit.describe();
        expectEveryFileInOneRow(o.audit);
        EXPECT_FALSE(o.leftovers) << o.documents;
        if (c.movies > 0) {
            EXPECT_GE(o.movieSeconds, c.atLeastSeconds);
        }
    }
}

// The disk filled at random moments of many recordings (a longer run by hand or by the kill
// campaign). A recording with a whole fragment before the fill is lost when no movie of at least
// that length reaches the library; more than one movie, or one in two rows, is a duplicate.
TEST_F(DiskFilledFromElsewhere, SeededMomentsLoseNothing) {
    const unsigned seed = fromEnvironment("TARVO_FILL_SEED", 20241215);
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
