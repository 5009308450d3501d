// The process killed at each step of the library's change (the commit hook stops it there), for
// the photo's own save, the movie's, and the saves the recovery prompts start. The next start
// answers every prompt with "save"; then every file is in exactly one row, nothing taken is
// missing, nothing is there twice, and a start after that offers nothing again.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/app/camera/fixtures/KilledRuns.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

// What was taken is noted before its save begins, so a kill in the save leaves it noted.
fs::path takenLog(const fs::path& home) { return home / "taken.log"; }

void shoot(ScreenHarness& h) {
    h.vc_->subShutterShot();
    appendLine(takenLog(h.home_), "P\n");
    h.run(2.0);
}

void record(ScreenHarness& h, double seconds) {
    h.vc_->actBtnRec();
    h.run(seconds);
    h.vc_->actBtnRec();
    appendLine(takenLog(h.home_), "M\n");
    h.run(3.0);
}

void showIn(ScreenHarness& h, int cameraPosi) {
    SettingFile::setSettingCameraPosi(cameraPosi);
    h.showScreen();
}

// A photo the library refused every time: it waits in its temporary file.
void leavePhoto(const fs::path& home) {
    ScreenHarness h(home, false);
    showIn(h, CameraPosiPhoto);
    h.library_->failNextRequests(1000);
    shoot(h);
    h.run(30.0);
}

// A finished movie the library refused every time.
void leaveMovie(const fs::path& home) {
    ScreenHarness h(home, false);
    showIn(h, CameraPosiVideo);
    h.library_->failNextRequests(1000);
    record(h, 1.5);
    h.run(30.0);
}

// A recording cut off by a kill.
void leaveCutRecording(const fs::path& home) {
    runChild(home, [](ScreenHarness& h) {
        showIn(h, CameraPosiVideo);
        h.vc_->actBtnRec();
        h.run(3.0);
        appendLine(takenLog(h.home_), "M\n");
        raise(SIGKILL);
        return 0;
    });
}

struct KillCase {
    const char* name;
    void (*before)(const fs::path& home);  // the state the killed run starts from, may be null
    void (*act)(ScreenHarness& h);         // what the killed run does; its library changes are counted
    int photos;                            // what the library holds when the run is not killed
    int movies;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

const KillCase kCases[] = {
    {"Photo", nullptr, [](ScreenHarness& h) { showIn(h, CameraPosiPhoto); shoot(h); }, 1, 0},
    {"ThreePhotos", nullptr,
     [](ScreenHarness& h) {
         showIn(h, CameraPosiPhoto);
         for (int i = 0; i < 3; ++i) shoot(h);
     },
     3, 0},
    {"Movie", nullptr, [](ScreenHarness& h) { showIn(h, CameraPosiVideo); record(h, 1.5); }, 0, 1},
    {"MovieWithLocation", nullptr,
     [](ScreenHarness& h) {
         SettingFile::setSettingVideoGpsUse(true);
         showIn(h, CameraPosiVideo);
         h.vc_->setup.gpsInfo = std::make_shared<videotest::FixedLocation>(35.6895f, 139.6917f);
         record(h, 1.5);
     },
     0, 1},
    {"PhotoThenMovie", nullptr,
     [](ScreenHarness& h) {
         showIn(h, CameraPosiPhoto);
         shoot(h);
         h.vc_->subCameraPosiChange(true);
         h.run(1.0);
         record(h, 1.5);
     },
     1, 1},
    {"PhotoAfterTwoRefusals", nullptr,
     [](ScreenHarness& h) {
         showIn(h, CameraPosiPhoto);
         h.library_->failNextRequests(2);
         shoot(h);
     },
     1, 0},
    {"MovieAfterTwoRefusals", nullptr,
     [](ScreenHarness& h) {
         showIn(h, CameraPosiVideo);
         h.library_->failNextRequests(2);
         record(h, 1.5);
     },
     0, 1},
    {"TwoMovies", nullptr,
     [](ScreenHarness& h) {
         showIn(h, CameraPosiVideo);
         record(h, 1.5);
         record(h, 1.0);
     },
     0, 2},
    {"PhotoRecovery", leavePhoto, [](ScreenHarness& h) { showIn(h, CameraPosiPhoto); answerAlerts(h); }, 1, 0},
    {"MovieRecovery", leaveMovie, [](ScreenHarness& h) { showIn(h, CameraPosiVideo); answerAlerts(h); }, 0, 1},
    {"CutRecordingRecovery", leaveCutRecording, [](ScreenHarness& h) { showIn(h, CameraPosiVideo); answerAlerts(h); }, 0, 1},
};

class KilledInLibraryChange : public ::testing::TestWithParam<KillCase> {
protected:
    void TearDown() override { fs::remove_all(home_); }

    // Runs the case in a child that dies at its `stopAt`-th library step (never when 0). Returns
    // the child's status; `steps` gets how many steps it reached when it was not killed.
    int runKilledAt(int stopAt, int& steps) {
        fs::remove_all(home_);
        fs::create_directories(home_);
        if (GetParam().before) GetParam().before(home_);
        const int status = runChild(home_, [stopAt, act = GetParam().act](ScreenHarness& h) {
            int reached = 0;
            h.library_->setCommitHook([&reached, stopAt](photos::CommitStep) {
                if (++reached == stopAt) raise(SIGKILL);
            });
            act(h);
            return reached;
        });
        steps = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
        return status;
    }

    const fs::path home_ = makeTempHome();
};

TEST_P(KilledInLibraryChange, EveryFileEndsInExactlyOneRowAndNothingIsOfferedTwice) {
    const KillCase& c = GetParam();
    int steps = 0;
    ASSERT_TRUE(WIFEXITED(runKilledAt(0, steps)));
    ASSERT_GT(steps, 0) << "the case made no library change";
    const LibraryAudit whole = recoverAndAudit(home_);
    ASSERT_EQ(whole.photos, c.photos) << whole.describe();
    ASSERT_EQ(whole.movies, c.movies) << whole.describe();
    int lost = 0;
    int duplicated = 0;
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE(::testing::Message() << c.name << ", killed at step " << stopAt << " of " << steps);
        int reached = 0;
        ASSERT_TRUE(killedBySigkill(runKilledAt(stopAt, reached)));
        const int photosTaken = countLines(takenLog(home_), 'P');
        const int moviesTaken = countLines(takenLog(home_), 'M');
        const LibraryAudit audit = recoverAndAudit(home_);
        EXPECT_EQ(audit.photos, photosTaken) << audit.describe();
        EXPECT_EQ(audit.movies, moviesTaken) << audit.describe();
        EXPECT_FALSE(audit.photoLeft);
        EXPECT_FALSE(audit.movieLeft);
        expectEveryFileInOneRow(audit);
        lost += std::max(0, photosTaken - audit.photos) + std::max(0, moviesTaken - audit.movies);
        duplicated += audit.duplicates();
    }
    std::printf("placed kills (%s): %d kills, lost %d, duplicated %d\n", c.name, steps, lost, duplicated);
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledInLibraryChange, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace camera::testing
