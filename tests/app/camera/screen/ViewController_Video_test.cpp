// The movie's way into the library, driven through the screen's finish handler with a real
// library below a temporary home, and the presses with the real movie output.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/activity_indicator.h"
#include "platform/ui/renderer.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"
#include "tests/platform/media/test_pictures.h"

namespace camera::videotest {
namespace {

// How a recording ended: cleanly with no error, with an error but a complete file, or with an
// error that left the file incomplete. Only the incomplete case is expected to lose the movie
// whatever the other columns say.
enum class Finish { Clean, ErrorCompleteFile, ErrorIncompleteFile };

// One row of the save table. failures is how many library requests are set to fail before one is
// let through, so small counts exercise the retry and large ones exhaust it.
struct OutcomeCase {
    Finish finish;
    bool authorised;
    int failures;
};

// Builds the trace label for a row, e.g. {ErrorCompleteFile, false, 3} reads "complete/denied/3
// failures", so a failing expectation names its row.
std::string caseName(const OutcomeCase& c) {
    const char* f = c.finish == Finish::Clean ? "clean" : c.finish == Finish::ErrorCompleteFile ? "complete" : "incomplete";
    return std::string(f) + (c.authorised ? "/granted/" : "/denied/") + std::to_string(c.failures) + " failures";
}

// The loops give 3 finishes × 2 authorisation answers × failures 0 to 5, 36 rows, each on a
// freshly built screen so no state leaks between rows.
TEST(VideoSaveTest, OutcomeTable) {
    std::vector<OutcomeCase> cases;
    for (Finish f : {Finish::Clean, Finish::ErrorCompleteFile, Finish::ErrorIncompleteFile})
        for (bool authorised : {true, false})
            for (int failures = 0; failures <= 5; ++failures) cases.push_back({f, authorised, failures});

    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(caseName(c));
        HarnessOptions options;
        // A denied library must give the access error for clean and complete finishes, but the
        // lost-movie code still wins when the file is incomplete.
        options.libraryStatus = c.authorised ? photos::AuthorizationStatus::Authorized : photos::AuthorizationStatus::Denied;
        VideoScreen screen(options);
        screen.show();
        ViewController& vc = *screen.vc_;
        // Clears whatever alerts showing the screen raised, so the comparison below sees only the
        // alerts the finish handler produced.
        screen.drainAlerts();

        // The state a stop press leaves: the recording state is over unless the output ended it.
        ASSERT_TRUE(smallMovie(screen.tempMovie()));
        // The create-end flag starts false here; the handler is expected to set it for every
        // finish except the incomplete file.
        SettingFile::setVideoCreateEnd(false);
        vc.video.i_VideoSaveError = VideoSaveStarted;
        vc.video.b_RecNowProc = true;
        // An error finish arrives while the recording state is still on, because the output ended
        // it; a clean finish follows a stop press that already cleared it.
        vc.video.b_RecFlg = c.finish != Finish::Clean;
        vc.video.s_NextVideoFileName = "IMG_0007.MOV";
        // A real background task is opened so the handler has to end it; the counts below check it
        // ends exactly once, neither left open nor ended a second time.
        vc.video.backgroundRecordingID = screen.application_.beginBackgroundTask({});
        screen.library_->failNextRequests(c.failures);

        std::optional<capture::RecordingError> error;
        // The second field of the error is true only for the complete-file finish; a clean finish
        // passes no error at all.
        if (c.finish != Finish::Clean) error = capture::RecordingError{"stopped", c.finish == Finish::ErrorCompleteFile};
        vc.captureOutputDidFinishRecording(screen.tempMovie().string(), error);
        // Five seconds of the run loop is enough for every retry and the library's completion to
        // run before anything is checked.
        screen.run(5.0);

        // The expected code is chosen in order: a lost movie first, then a denied library, then
        // running out of attempts. For example, granted with failures below kVideoSaveAttempts, a
        // retry succeeds and the code stays 0.
        long code = 0;
        if (c.finish == Finish::ErrorIncompleteFile) {
            code = VideoSaveErrorLostMovie;
        } else if (!c.authorised) {
            code = VideoSaveErrorAccess;
        } else if (c.failures >= kVideoSaveAttempts) {
            code = VideoSaveErrorLibrary;
        }
        EXPECT_EQ(vc.video.i_VideoSaveError, code);

        std::vector<std::string> expectedAlerts;
        // An error finish always shows the stop message first; a nonzero code then adds the
        // save-error message with the code appended, so a lost movie reads "\n(cd4)".
        if (c.finish != Finish::Clean) expectedAlerts.push_back(app::localized("Save_iOsStop_Msg"));
        if (code != 0) expectedAlerts.push_back(app::localized("Video_SaveError_Msg") + "\n(cd" + std::to_string(code) + ")");
        EXPECT_EQ(screen.drainAlerts(), expectedAlerts);

        // On success the temporary movie is moved: gone from its temporary place, present in the
        // pictures folder under the chosen name, and counted as one video asset. On failure it
        // stays where it was.
        const bool saved = code == 0;
        EXPECT_EQ(std::filesystem::exists(screen.tempMovie()), !saved);
        EXPECT_EQ(std::filesystem::exists(screen.pictures() / "IMG_0007.MOV"), saved);
        EXPECT_EQ(screen.library_->assetCount(photos::MediaType::Video), saved ? 1u : 0u);
        EXPECT_EQ(SettingFile::getVideoCreateEnd(), c.finish != Finish::ErrorIncompleteFile);
        // Whatever the outcome, both recording flags are cleared, the background task is ended and
        // forgotten, and the saving cover is taken down.
        EXPECT_FALSE(vc.video.b_RecNowProc);
        EXPECT_FALSE(vc.video.b_RecFlg);
        EXPECT_EQ(vc.video.backgroundRecordingID, sys::kInvalidBackgroundTask);
        EXPECT_EQ(screen.application_.openBackgroundTaskCount(), 0u);
        EXPECT_EQ(screen.application_.staleEndCount(), 0u);
        EXPECT_EQ(vc.video.uiBlackViewSaving, nullptr);
    }
}

// Drawn with the camera screen's view: neither it nor any view between them hidden or see-through.
bool shownOnTheScreen(const ui::View& view, const ui::View& screen) {
    // Walks up the superviews from the view. A hidden view or one with alpha under 0.01 gives
    // false at once, reaching the screen gives true, and running out of superviews (a detached
    // view or another tree) gives false. The screen's own visibility is checked before it is
    // recognised.
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        if (v == &screen) return true;
    }
    return false;
}

// Each test starts with the screen already shown; actBtnRec toggles between starting and stopping
// a recording.
class VideoPressTest : public ::testing::Test {
protected:
    void SetUp() override { screen_.show(); }
    ViewController& vc() { return *screen_.vc_; }
    VideoScreen screen_;
};

TEST_F(VideoPressTest, RecordsAndSavesWithTheNextNumber) {
    // An asset already in the library: the movie continues its number.
    ASSERT_TRUE(smallMovie(screen_.home_ / "seed.mov"));
    // The seeded asset is named IMG_0041.MOV, so the next recording must be numbered one higher,
    // IMG_0042.MOV.
    photos::CreationOptions seed;
    seed.originalFilename = "IMG_0041.MOV";
    bool seeded = false;
    screen_.library_->performChanges(
        [&](photos::ChangeRequests& r) { r.createAssetFromFile(screen_.home_ / "seed.mov", photos::MediaType::Video, seed); },
        [&](bool ok, const photos::Error&) { seeded = ok; });
    screen_.run(0.5);
    ASSERT_TRUE(seeded);

    // The start press sets both recording flags, disables the idle timer, picks the next file name
    // and clears the create-end flag before the output has even started.
    vc().actBtnRec();
    EXPECT_TRUE(vc().video.b_RecFlg);
    EXPECT_TRUE(vc().video.b_RecNowProc);
    EXPECT_TRUE(screen_.application_.isIdleTimerDisabled());
    EXPECT_EQ(vc().video.s_NextVideoFileName, "IMG_0042.MOV");
    EXPECT_FALSE(SettingFile::getVideoCreateEnd());
    screen_.run(2.0);
    EXPECT_TRUE(screen_.recording());
    EXPECT_TRUE(vc().controls.uiButtonRec->isEnabled());
    EXPECT_EQ(vc().controls.uiLabelRecTime->text().substr(0, 4), "00:0");
    EXPECT_GT(vc().video.f_VideoRecSecond, 1.5f);

    // The stop press clears the recording flag and idle-timer hold at once, while b_RecNowProc
    // stays set until the save has ended.
    vc().actBtnRec();
    EXPECT_FALSE(vc().video.b_RecFlg);
    EXPECT_FALSE(screen_.application_.isIdleTimerDisabled());
    screen_.run(3.0);
    EXPECT_FALSE(vc().video.b_RecNowProc);
    EXPECT_EQ(vc().video.i_VideoSaveError, VideoSaveOK);
    EXPECT_TRUE(SettingFile::getVideoCreateEnd());
    EXPECT_TRUE(std::filesystem::exists(screen_.pictures() / "IMG_0042.MOV"));
    EXPECT_FALSE(std::filesystem::exists(screen_.tempMovie()));
    EXPECT_EQ(screen_.application_.openBackgroundTaskCount(), 0u);
    EXPECT_EQ(screen_.application_.staleEndCount(), 0u);
    // After the save the time label is reset to zero.
    EXPECT_EQ(vc().controls.uiLabelRecTime->text(), "00:00");
}

TEST_F(VideoPressTest, SecondStartIsRefusedWhileTheSaveIsPending) {
    vc().actBtnRec();
    screen_.run(1.0);
    // Holding the library's next completion keeps the save of this first recording pending after
    // the stop.
    screen_.library_->holdNextCompletions(1);
    vc().actBtnRec();
    screen_.run(1.0);
    ASSERT_TRUE(vc().video.b_RecNowProc);
    ASSERT_FALSE(screen_.recording());

    // A start press while that save is pending is refused: no recording flag and no recording.
    vc().actBtnRec();
    screen_.run(0.5);
    EXPECT_FALSE(vc().video.b_RecFlg);
    EXPECT_FALSE(screen_.recording());

    // Once the held completion is released, the pending state ends and a press starts recording
    // again; the last press stops it and the run lets its save finish.
    screen_.library_->releaseHeldCompletions();
    screen_.run(0.5);
    EXPECT_FALSE(vc().video.b_RecNowProc);
    vc().actBtnRec();
    screen_.run(0.5);
    EXPECT_TRUE(vc().video.b_RecFlg);
    EXPECT_TRUE(screen_.recording());
    vc().actBtnRec();
    screen_.run(2.0);
}

TEST_F(VideoPressTest, SavingCoverStaysUntilTheSaveHasEnded) {
    vc().actBtnRec();
    screen_.run(1.0);
    // A long recording, as the time label will read it.
    vc().video.cRecStartDateTime = *vc().video.cRecStartDateTime - core::secondsToNanos(25.0);
    screen_.run(0.3);
    ASSERT_GT(vc().video.f_VideoRecSecond, 20.0f);
    screen_.library_->holdNextCompletions(1);
    vc().actBtnRec();
    // The cover is put up by the stop press itself, before the run loop turns.
    ASSERT_NE(vc().video.uiBlackViewSaving, nullptr);
    screen_.run(1.0);
    // The stop has run and the movie is in the library's hands: still covered.
    ASSERT_FALSE(screen_.recording());
    ASSERT_EQ(screen_.library_->heldCompletionCount(), 1u);
    ASSERT_NE(vc().video.uiBlackViewSaving, nullptr);
    EXPECT_NE(vc().video.uiBlackViewSaving->superview(), nullptr);

    // A large white spinner turns in the middle of the cover, above its label.
    std::weak_ptr<ui::View> gone;
    {
        ui::View& cover = *vc().video.uiBlackViewSaving;
        const auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(cover.findByIdentifier("activityIndicator"));
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(spinner->superview().get(), &cover);
        EXPECT_NEAR(spinner->center().x, cover.bounds().width() / 2, 0.5);
        EXPECT_NEAR(spinner->center().y, cover.bounds().height() / 2, 0.5);
        EXPECT_GE(spinner->bounds().width(), ui::ActivityIndicatorView::kLargeSize);
        EXPECT_TRUE(shownOnTheScreen(*spinner, *vc().view()));
        EXPECT_TRUE(spinner->isSpinning());
        // Two renders at scale 2, 0.25 s apart, must differ in pixels, which shows the spinner is
        // animating and not just present.
        const media::Image before = ui::renderView(*spinner, 2);
        screen_.run(0.25);
        EXPECT_FALSE(testing_pictures::samePixels(before, ui::renderView(*spinner, 2))) << "the spinner turns";
        gone = spinner;
    }

    screen_.library_->releaseHeldCompletions();
    screen_.run(0.5);
    EXPECT_EQ(vc().video.uiBlackViewSaving, nullptr);
    EXPECT_FALSE(vc().video.b_RecNowProc);
    EXPECT_TRUE(gone.expired()) << "the spinner and its timer went with the cover";
}

// f_VideoRecSecond still holds 30 s from an earlier recording. A stop straight after the start,
// before the label updates, must not put up the cover on that stale value, and the save still
// ends.
TEST_F(VideoPressTest, AStopBeforeTheFirstLabelUpdateIsNotJudgedByTheLastRecording) {
    vc().video.f_VideoRecSecond = 30.0f;
    vc().actBtnRec();
    vc().actBtnRec();
    EXPECT_EQ(vc().video.uiBlackViewSaving, nullptr);
    screen_.run(2.0);
    EXPECT_FALSE(vc().video.b_RecNowProc);
}

// With only 1 s of background time the task expires during the 1.5 s run. Its expiry handler must
// end it and clear the ID, so the later stop does not end it again and no stale end is counted.
TEST(VideoBackgroundTaskTest, ExpiredTaskIsEndedByItsHandlerAndNotAgain) {
    HarnessOptions options;
    options.backgroundTimeAllowed = 1.0;
    VideoScreen screen(options);
    screen.show();
    ViewController& vc = *screen.vc_;
    vc.actBtnRec();
    const sys::BackgroundTaskId task = vc.video.backgroundRecordingID;
    ASSERT_NE(task, sys::kInvalidBackgroundTask);
    screen.run(1.5);
    EXPECT_FALSE(screen.application_.isBackgroundTaskOpen(task));
    EXPECT_EQ(vc.video.backgroundRecordingID, sys::kInvalidBackgroundTask);
    vc.actBtnRec();
    screen.run(2.0);
    EXPECT_EQ(vc.video.i_VideoSaveError, VideoSaveOK);
    EXPECT_EQ(screen.application_.openBackgroundTaskCount(), 0u);
    EXPECT_EQ(screen.application_.staleEndCount(), 0u);
}

// A lost movie queues two alerts: the stop message with an OK button, then, once that is pressed,
// the save-error alert carrying code 4.
TEST(VideoLostMovieTest, BothAlertsAreShownOneAfterTheOther) {
    VideoScreen screen;
    screen.show();
    screen.drainAlerts();
    ViewController& vc = *screen.vc_;
    vc.video.b_RecFlg = true;
    vc.video.b_RecNowProc = true;
    vc.captureOutputDidFinishRecording(screen.tempMovie().string(), capture::RecordingError{"gone", false});
    screen.run(0.5);
    ASSERT_NE(screen.window_->alerts().front(), nullptr);
    EXPECT_EQ(screen.window_->alerts().front()->message, app::localized("Save_iOsStop_Msg"));
    EXPECT_EQ(screen.window_->alerts().front()->actions.at(0).title, "OK");
    ASSERT_TRUE(screen.window_->alerts().press(0));
    ASSERT_NE(screen.window_->alerts().front(), nullptr);
    EXPECT_EQ(screen.window_->alerts().front()->title, app::localized("Video_SaveError_Title"));
    EXPECT_EQ(screen.window_->alerts().front()->message, app::localized("Video_SaveError_Msg") + "\n(cd4)");
}

}  // namespace
}  // namespace camera::videotest
