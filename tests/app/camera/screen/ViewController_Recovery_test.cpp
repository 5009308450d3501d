// The recovery prompts on the camera screen: when they come, what their answers do, and the
// settings migration's two file steps.
#include <gtest/gtest.h>

#include "tests/app/camera/fixtures/RecoveryMedia.h"
#include "tests/app/camera/fixtures/RecoveryScreenFixture.h"
#include "app/camera/rules/NextFileName.h"
#include "app/camera/rules/RecoveryFiles.h"
#include "platform/media/movie_probe.h"
#include "tests/support/movie_decode.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

class RecoveryScreenTest : public RecoveryScreenFixture {
protected:
    std::vector<photos::Asset> assets() { return library_->fetchAssets().assets(); }
    void leavePhoto() { writeBytes(tempPhoto(), smallJpeg()); }
    void leaveMovie(bool finished) {
        ASSERT_TRUE(smallMovie(tempMovie()));
        SettingFile::setVideoCreateEnd(finished);
    }
    void becomeActiveAgain() {
        application_.resignActive();
        run(0.1);
        application_.becomeActive();
        run(0.5);
    }
};

TEST_F(RecoveryScreenTest, LeftoverPhotoOfferedAtFirstAppearanceAndSaved) {
    leavePhoto();
    showScreen();
    EXPECT_EQ(frontMessage(), app::localized("PhotoRecovery_Msg"));
    ASSERT_TRUE(press(0));
    run(0.5);
    ASSERT_EQ(assets().size(), 1u);
    EXPECT_EQ(assets()[0].mediaType, photos::MediaType::Image);
    EXPECT_FALSE(fs::exists(tempPhoto()));
    EXPECT_EQ(frontMessage(), app::localized("Save_End_Msg"));
    EXPECT_EQ(frontAlert()->actions.at(0).title, "OK");
}

TEST_F(RecoveryScreenTest, DiscardDeletesTheLeftoverPhoto) {
    leavePhoto();
    showScreen();
    ASSERT_TRUE(press(1));
    run(0.5);
    EXPECT_FALSE(fs::exists(tempPhoto()));
    EXPECT_TRUE(assets().empty());
    EXPECT_EQ(frontAlert(), nullptr);
    EXPECT_TRUE(vc_->subPhotoRecovery());
}

TEST_F(RecoveryScreenTest, FailedPhotoSaveKeepsTheFileForTheNextCheck) {
    leavePhoto();
    showScreen();
    library_->failNextRequests(1);
    ASSERT_TRUE(press(0));
    run(0.5);
    EXPECT_EQ(frontMessage(), app::localized("Save_Error_Photo_Msg"));
    ASSERT_TRUE(press(0));
    EXPECT_TRUE(fs::exists(tempPhoto()));
    EXPECT_FALSE(vc_->subPhotoRecovery());  // the photo press: the prompt instead of a shot
    run(0.1);
    EXPECT_EQ(frontMessage(), app::localized("PhotoRecovery_Msg"));
}

TEST_F(RecoveryScreenTest, MovieBeforePhotoAndThePhotoAtTheNextActivation) {
    leavePhoto();
    leaveMovie(true);
    showScreen();
    EXPECT_EQ(frontMessage(), app::localized("VideoRecovery_Msg"));
    EXPECT_EQ(window_->alerts().queuedCount(), 0u);
    ASSERT_TRUE(press(1));
    EXPECT_FALSE(fs::exists(tempMovie()));
    becomeActiveAgain();
    EXPECT_EQ(frontMessage(), app::localized("PhotoRecovery_Msg"));
}

TEST_F(RecoveryScreenTest, UnfinishedMovieThatDoesNotPlayIsNotOfferedAndIsRemoved) {
    leaveMovie(false);
    // Cut off before its first whole fragment: nothing in it plays.
    fs::resize_file(tempMovie(), 64);
    showScreen();
    // Not offered: the user is told that nothing of the recording could be kept.
    EXPECT_EQ(frontMessage(), app::localized("Video_SaveError_Msg") + "\n(cd4)");
    ASSERT_TRUE(press(0));
    EXPECT_EQ(frontAlert(), nullptr);
    EXPECT_TRUE(vc_->subNewVideoRecovery());
    EXPECT_FALSE(fs::exists(tempMovie()));
}

// Only a regular file at the movie's place is a leftover: a link is neither offered nor followed.
TEST_F(RecoveryScreenTest, ALinkInTheMoviesPlaceIsNotOfferedAndWhatItNamesIsLeftAlone) {
    const fs::path elsewhere = home_ / "elsewhere.mov";
    ASSERT_TRUE(smallMovie(elsewhere));
    const std::uintmax_t size = fs::file_size(elsewhere);
    fs::create_symlink(elsewhere, tempMovie());
    SettingFile::setVideoCreateEnd(true);
    showScreen();
    EXPECT_EQ(frontAlert(), nullptr) << frontMessage();
    EXPECT_TRUE(vc_->subNewVideoRecovery());
    EXPECT_TRUE(assets().empty());
    EXPECT_EQ(fs::file_size(elsewhere), size);
}

// A leftover that plays but ends in bytes that are no movie is saved without them.
TEST_F(RecoveryScreenTest, ATailAfterTheMovieIsNotSaved) {
    const struct {
        const char* name;
        std::uintmax_t tail;
    } cases[] = {
        {"65,536 zero bytes", 65536},
        {"a sparse 4 GiB", std::uintmax_t{4} << 30},
    };
    showScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveMovie(true);
        const std::uintmax_t size = fs::file_size(tempMovie());
        fs::resize_file(tempMovie(), size + c.tail);
        becomeActiveAgain();
        ASSERT_EQ(frontMessage(), app::localized("VideoRecovery_Msg"));
        ASSERT_TRUE(press(0));
        run(1.0);
        ASSERT_EQ(frontMessage(), app::localized("Save_End_Msg"));
        ASSERT_TRUE(press(0));
        const auto movie = library_->newestAsset();
        ASSERT_TRUE(movie);
        const std::string file = library_->fileOf(*movie)->string();
        EXPECT_EQ(fs::file_size(file), size);
        EXPECT_EQ(test_support::movieDecodeErrors(file), "");
    }
}

// The new recording needs the temporary path: a movie there that plays was never saved and
// goes beside it, to be offered once the recording is over.
TEST_F(RecoveryScreenTest, AMovieThatPlaysIsKeptBesideWhenARecordingStartsOverIt) {
    showScreen();
    leaveMovie(false);
    const std::uintmax_t size = fs::file_size(tempMovie());
    vc_->subNewVideoRecStart();
    const auto kept = keptMovies(tempMovie().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::file_size(kept[0]), size);
    EXPECT_GT(media::movieSeconds(kept[0]), 0.0);
}

TEST_F(RecoveryScreenTest, UnfinishedMovieThatPlaysIsOffered) {
    leaveMovie(false);
    showScreen();
    EXPECT_EQ(frontMessage(), app::localized("VideoRecovery_Msg"));
    EXPECT_FALSE(vc_->subNewVideoRecovery());
}

TEST_F(RecoveryScreenTest, SavedMovieTakesTheNextNumberAndNoLocation) {
    authorizeLibrary();
    bool done = false;
    library_->performChanges([](photos::ChangeRequests& r) { r.createAssetFromImageData(smallJpeg()); },
                             [&](bool ok, const photos::Error&) { done = ok; });
    run(0.1);
    ASSERT_TRUE(done);
    const std::string newest = library_->newestAsset()->fileName;
    leaveMovie(true);
    SettingFile::setSettingVideoGpsUse(true);
    showScreen();
    ASSERT_EQ(frontMessage(), app::localized("VideoRecovery_Msg"));
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(vc_->library.uiBlackViewSaving2);
    run(1.0);
    EXPECT_FALSE(vc_->library.uiBlackViewSaving2);
    EXPECT_EQ(frontMessage(), app::localized("Save_End_Msg"));
    const auto movie = library_->newestAsset();
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->mediaType, photos::MediaType::Video);
    EXPECT_EQ(movie->fileName, nextVideoFileName(newest));
    EXPECT_FALSE(movie->location);
    EXPECT_FALSE(fs::exists(tempMovie()));
}

TEST_F(RecoveryScreenTest, NoRecordingStartsWhileTheRecoveryIsSavingTheMovieFile) {
    leaveMovie(true);
    SettingFile::setSettingCameraPosi(CameraPosiVideo);
    showScreen();
    ASSERT_EQ(frontMessage(), app::localized("VideoRecovery_Msg"));
    ASSERT_TRUE(press(0));
    // A press (the volume keys reach past the cover) before the library has taken the file:
    // a recording would start by clearing the file away.
    vc_->actBtnRec();
    EXPECT_FALSE(vc_->video.b_RecFlg);
    run(1.0);
    EXPECT_EQ(frontMessage(), app::localized("Save_End_Msg"));
    ASSERT_EQ(library_->assetCount(photos::MediaType::Video), 1u);
    EXPECT_GT(media::movieSeconds(library_->fileOf(*library_->newestAsset())->string()), 0.0);
}

TEST_F(RecoveryScreenTest, PhotoStillBeingSavedIsNotOfferedOnBecomingActive) {
    showScreen();
    leavePhoto();
    // A photo on its way: its requests are running.
    vc_->shutter.b_ShutterNextNGFlg = true;
    becomeActiveAgain();
    EXPECT_EQ(frontAlert(), nullptr);
    EXPECT_TRUE(fs::exists(tempPhoto()));
    // Its last request failed: now it is a leftover.
    vc_->shutter.b_ShutterNextNGFlg = false;
    becomeActiveAgain();
    EXPECT_EQ(frontMessage(), app::localized("PhotoRecovery_Msg"));
}

TEST_F(RecoveryScreenTest, AnswerNeverTouchesAPhotoTakenAfterThePrompt) {
    leavePhoto();
    showScreen();
    ASSERT_EQ(frontMessage(), app::localized("PhotoRecovery_Msg"));
    vc_->shutter.b_ShutterNextNGFlg = true;  // a burst shot rewrote the file and is being saved
    ASSERT_TRUE(press(1));
    EXPECT_TRUE(fs::exists(tempPhoto()));
}

TEST_F(RecoveryScreenTest, RepeatedChecksRaiseOnePrompt) {
    leavePhoto();
    showScreen();
    EXPECT_FALSE(vc_->subPhotoRecovery());
    EXPECT_FALSE(vc_->subPhotoRecovery());
    run(0.1);
    EXPECT_EQ(frontMessage(), app::localized("PhotoRecovery_Msg"));
    EXPECT_EQ(window_->alerts().queuedCount(), 0u);
}

TEST_F(RecoveryScreenTest, MigrationKeepsBothMoviesWhenTheCurrentPathIsTaken) {
    showScreen();
    ASSERT_TRUE(smallMovie(sys::currentSandbox().tmp / "output_Moxelta.mov"));
    ASSERT_TRUE(smallMovie(tempMovie()));
    SettingFile::setVideoCreateEnd(true);
    vc_->subNewVideoRecoveryFileMove();
    EXPECT_FALSE(fs::exists(sys::currentSandbox().tmp / "output_Moxelta.mov"));
    EXPECT_TRUE(fs::exists(tempMovie()));
    const auto kept = keptMovies(tempMovie().string());
    ASSERT_EQ(kept.size(), 1u);

    // Both are offered, the current one first.
    EXPECT_FALSE(vc_->subNewVideoRecovery());
    run(0.1);
    ASSERT_TRUE(press(0));
    run(1.0);
    ASSERT_TRUE(press(0));  // saved
    EXPECT_FALSE(vc_->subNewVideoRecovery());
    run(0.1);
    EXPECT_EQ(vc_->library.offeredMoviePath, kept[0]);
    ASSERT_TRUE(press(0));
    run(1.0);
    EXPECT_EQ(library_->assetCount(photos::MediaType::Video), 2u);
    EXPECT_TRUE(vc_->subNewVideoRecovery());
}

TEST_F(RecoveryScreenTest, MigrationMovesTheOldMovieAndRemovesTheOldPhoto) {
    showScreen();
    const fs::path tmp = sys::currentSandbox().tmp;
    ASSERT_TRUE(smallMovie(tmp / "output_Moxelta.mov"));
    writeBytes(tmp / "temp_Photo.jpg", smallJpeg());
    vc_->subPhotoOldRecoveryRemove();
    vc_->subNewVideoRecoveryFileMove();
    EXPECT_FALSE(fs::exists(tmp / "temp_Photo.jpg"));
    EXPECT_TRUE(fs::exists(tempMovie()));
    EXPECT_TRUE(keptMovies(tempMovie().string()).empty());
}

}  // namespace
}  // namespace camera::testing
