// Photo-library thumbnail, the way into the library browser, the access checks and the alerts.
// Library answers arrive on the library's queue and are posted to the main loop; everything
// else runs there.
#include "app/camera/alerts/AlertCatalogue.h"
#include "app/camera/views/CameraRollScreen.h"
#include "app/camera/rules/LibraryAccessRules.h"
#include "app/camera/rules/NewestAsset.h"
#include "app/camera/screen/ViewController.h"
#include "app/camera/views/WaitCover.h"
#include "platform/capture/audio_session.h"
#include "platform/capture/camera_system.h"
#include "platform/photos/image_manager.h"
#include "platform/photos/library.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

namespace camera {

namespace {

// Our library has exactly one collection of the user's own assets.
constexpr int kUserLibraryCollections = 1;
// Thumbnails are requested as 100 by 100 pixels and aspect-filled, so a non-square asset is
// cropped rather than letterboxed.
constexpr int kThumbnailPixels = 100;

}  // namespace

// ---- Thumbnail

void ViewController::subGetPHAssetNew(bool nameOnly) {
    const auto& lib = services_.photoLibrary;
    // Without a library service there is nothing to read, so the thumbnail is cleared unless the
    // caller only wanted the next movie name.
    if (!lib) {
        if (!nameOnly && controls.uiNewImageView) controls.uiNewImageView->setImage({});
        return;
    }
    photos::FetchOptions options;
    // Assets are fetched in ascending order, and pickNewestAsset works on the result in that
    // order.
    options.ascending = true;
    const photos::FetchResult fetched = lib->fetchAssets(options);
    // An index that could not be read is no empty library: the thumbnail, the count and the next
    // movie name stay as the last read left them.
    if (fetched.error()) return;
    // The old thumbnail is cleared only after a successful read, so a failed fetch leaves the last
    // picture showing.
    if (!nameOnly && controls.uiNewImageView) controls.uiNewImageView->setImage({});
    // Only the first successful fetch is stored here; after that, photoLibraryDidChange keeps it
    // current with fetchResultAfterChanges, and it is what the change observer compares against.
    if (!library.savePhAssetsColl) library.savePhAssetsColl = fetched;
    const NewestAssetPick pick = pickNewestAsset(fetched, kUserLibraryCollections, nameOnly);
    library.i_PHAssetCount = pick.count;
    if (pick.nextVideoName) video.s_NextVideoFileName = *pick.nextVideoName;
    // When the pick has nothing to show, the view stays cleared (or untouched for nameOnly), and
    // no pop-in animation runs.
    if (pick.show) {
        subUpdateImageViewWithPHAsset(*pick.show);
        subPHAssetDispAnime();
    }
}

void ViewController::subUpdateImageViewWithPHAsset(const photos::Asset& asset) {
    const auto& lib = services_.photoLibrary;
    if (!lib || !controls.uiNewImageView) return;
    // A fresh image manager is built for each thumbnail on the library's folder and queue.
    // requestImageNow waits for the answer, so the view is set before this returns.
    const photos::ImageManager manager(lib->folder(), lib->queue(), lib->queue());
    const auto result = manager.requestImageNow(asset, photos::PixelSize{kThumbnailPixels, kThumbnailPixels},
                                                photos::ContentMode::AspectFill);
    // An empty or failed request leaves the view as subGetPHAssetNew left it, normally cleared.
    if (result && !result->image.empty()) controls.uiNewImageView->setImage(ui::Image::fromMedia(result->image));
}

void ViewController::subPHAssetDispAnime() {
    // The change flag is consumed before anything else, so the pop-in runs once per saved photo
    // even if a later refresh calls this again.
    if (!library.b_NewImageChangeFlg) return;
    library.b_NewImageChangeFlg = false;
    const std::shared_ptr<ui::ImageView> thumb = controls.uiNewImageView;
    if (!thumb) return;
    const ui::Rect frame = thumb->frame();
    // The thumbnail collapses to a zero-size rect at its own centre. It then grows back to the
    // saved frame over 0.3 s while its alpha returns from the 0.4 that subNewImageBlack set.
    thumb->setFrame(ui::Rect{frame.midX(), frame.midY(), 0, 0});
    ui::animate(0.3, [thumb, frame] {
        thumb->setFrame(frame);
        thumb->setAlpha(1.0);
    });
}

void ViewController::subNewImageBlack() {
    // The thumbnail is dimmed while a save is in progress. Either the pop-in animation or
    // subNewImageSaveFailed brings it back to full alpha.
    if (controls.uiNewImageView) controls.uiNewImageView->setAlpha(0.4);
}

void ViewController::subNewImageSaveFailed() {
    // The flag is cleared so that no later refresh plays a pop-in for a photo that was never
    // saved.
    library.b_NewImageChangeFlg = false;
    if (controls.uiNewImageView) controls.uiNewImageView->setAlpha(1.0);
}

void ViewController::photoLibraryDidChange(const photos::LibraryChange& change) {
    // Changes are ignored until a first fetch has been stored, and also when they do not touch
    // that fetch.
    if (!library.savePhAssetsColl) return;
    const auto details = change.changeDetailsFor(*library.savePhAssetsColl);
    if (!details) return;
    library.savePhAssetsColl = details->fetchResultAfterChanges;
    subGetPHAssetNew(false);
}

// ---- Authorisation and the change observer

void ViewController::subDevicePhotoLibAuthorization() {
    const auto& lib = services_.photoLibrary;
    if (!lib) return;
    core::RunLoop& loop = services_.loop;
    const std::weak_ptr<ViewController> weak = weakSelf();
    // Both the permission answer and the immediate case go through the main loop. The weak pointer
    // lets a controller that is already gone simply drop the start.
    auto startOnMain = [&loop, weak] {
        loop.post([weak] {
            if (auto self = weak.lock()) self->subPHAssetObserverStart();
        });
    };
    switch (libraryAuthStep(lib->authorizationStatus())) {
        case LibraryAuthStep::Request:
            // The user's answer arrives on the library's queue, and the observer starts only when
            // libraryAuthAnswerStarts accepts it.
            lib->requestAuthorization([startOnMain](photos::AuthorizationStatus answer) {
                if (libraryAuthAnswerStarts(answer)) startOnMain();
            });
            break;
        // A denied library shows the capture error message with code 99 instead of starting the
        // observer.
        case LibraryAuthStep::DeniedAlert: subPhotoCaptureErrorMsg(99); break;
        case LibraryAuthStep::StartObserver: startOnMain(); break;
        case LibraryAuthStep::Nothing: break;
    }
}

void ViewController::subPHAssetObserverStart() {
    const auto& lib = services_.photoLibrary;
    if (!lib) return;
    core::RunLoop& loop = services_.loop;
    const std::weak_ptr<ViewController> weak = weakSelf();
    // The returned registration is kept in photoLibraryObserver. Each change is copied into a
    // main-loop task, so photoLibraryDidChange always runs on the main loop.
    library.photoLibraryObserver = lib->registerChangeObserver([&loop, weak](const photos::LibraryChange& change) {
        loop.post([weak, change] {
            if (auto self = weak.lock()) self->photoLibraryDidChange(change);
        });
    });
    // The first fetch is done at once, so the thumbnail and count are set without waiting for a
    // change.
    subGetPHAssetNew(false);
}

// ---- The library browser

bool ViewController::subNewImageViewTapCheck() {
    NewImageTapFacts facts;
    facts.assetCount = library.i_PHAssetCount;
    facts.cameraPosi = setup.i_NowCameraPosi;
    facts.selfTimerCountDown = selfTimer.i_SelfTimerCntDown;
    facts.movieSaving = video.b_RecNowProc;
    facts.newImageChange = library.b_NewImageChangeFlg;
    // newImageTapAllowed decides from this snapshot of the counts, camera position, self-timer,
    // movie saving and pending thumbnail change.
    return newImageTapAllowed(facts);
}

void ViewController::tapNewImageViewTap() {
    // A tap is also ignored when the browser is already the current screen or no browser factory
    // exists.
    if (!subNewImageViewTapCheck() || setup.i_Proc == ScreenProcCameraRoll || !services_.makeCameraRollController) return;
    if (services_.audioSession) {
        services_.audioSession->setCategory(capture::AudioCategory::Ambient);
        services_.audioSession->setActive(true);
    }
    // The screen state switches at once, so a second tap during the 0.1 s delay is refused by the
    // guard above. The browser opens from the delayed task, while the manual panel closes now.
    subImagePickerWaitStart();
    setup.i_Proc = ScreenProcCameraRoll;
    library.newImageViewTapTask = services_.loop.postAfter(0.1, [this] { subNewImageViewTap(); });
    subManualClose();
}

void ViewController::subImagePickerWaitStart() {
    if (!preview.uiMovieView || !controls.uiBaseView) return;
    // Any earlier cover is removed first, so at most one wait cover is ever attached.
    subImagePickerWaitStop();
    library.uiBlackViewSaving = makeWaitCover(preview.uiMovieView->frame(), 0.5, "uiBlackViewSaving");
    controls.uiBaseView->addSubview(library.uiBlackViewSaving);
}

void ViewController::subImagePickerWaitStop() {
    // Whether the browser played a video is read whenever the cover comes down, including the
    // removal at the start of subImagePickerWaitStart.
    if (library.CameraRollCont) library.cameraRollVideoPlayed = library.CameraRollCont->out_VideoPlayFlg;
    if (!library.uiBlackViewSaving) return;
    library.uiBlackViewSaving->removeFromSuperview();
    library.uiBlackViewSaving.reset();
}

void ViewController::subNewImageViewTap() {
    setup.i_Proc = ScreenProcCameraRoll;
    // Capture is stopped before the browser is presented.
    subCaptureStop();
    subImagePickerDisp();
    subSleepBlackViewStart(0.3);
}

void ViewController::subImagePickerDisp() {
    std::shared_ptr<CameraRollScreen> browser;
    if (services_.makeCameraRollController) browser = services_.makeCameraRollController();
    // The factory was there at the tap; a browser it could not make leaves the screen where it is.
    if (!browser) return;
    browser->modalTransition = ui::ModalTransition::CrossDissolve;
    browser->in_ReviewSwichFlg = subRemoteConfigGet_ReviewSwich();
    // The browser is kept in CameraRollCont, so subImagePickerWaitStop can later read
    // out_VideoPlayFlg from it.
    library.CameraRollCont = browser;
    present(browser, true);
}

// ---- Microphone and camera access

bool ViewController::subMicAccessCheck() {
    // With no camera system the answer is false, and no denial message is queued.
    if (!services_.cameraSystem) return false;
    if (micAccessAllowed(services_.cameraSystem->authorizationStatus(capture::MediaType::Audio))) return true;
    // The denial is only recorded here. subMicAccessCheck2 shows the message later and clears the
    // flag.
    library.b_MicAccessNonMsgFlg = true;
    return false;
}

bool ViewController::subCaptureAccessWait() {
    if (!services_.cameraSystem) return false;
    capture::CameraSystem& system = *services_.cameraSystem;
    // The check returns false once the video permission has been decided, and true while a
    // question is open or was just asked.
    if (system.authorizationStatus(capture::MediaType::Video) != capture::Authorization::NotDetermined) return false;
    // b_AccessQuestionOpen makes sure a second call does not ask the system twice.
    if (capture.b_AccessQuestionOpen) return true;
    capture.b_AccessQuestionOpen = true;
    system.requestAccess(capture::MediaType::Video, [weak = weakSelf()](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->capture.b_AccessQuestionOpen = false;
        // Asleep or behind the settings or the library browser, the return to the front configures.
        const int proc = self->setup.i_Proc;
        if (self->setup.b_SleepFlg || proc == ScreenProcSetting || proc == ScreenProcCameraRoll) return;
        // The answer is not read: subInputDeviceChange reconfigures the input whether access was
        // granted or refused.
        self->subInputDeviceChange();
    });
    return true;
}

void ViewController::subMicAccessAsk() {
    // While an audio question is open, further calls do nothing.
    if (capture.b_MicQuestionOpen || !services_.cameraSystem) return;
    capture.b_MicQuestionOpen = true;
    services_.cameraSystem->requestAccess(capture::MediaType::Audio, [weak = weakSelf()](bool granted) {
        auto self = weak.lock();
        if (!self) return;
        self->capture.b_MicQuestionOpen = false;
        // The user has just answered: a refusal is told at a later start, as the stored answer.
        self->capture.b_MicEnableFlg = granted;
        self->subMicrophoneAdd();
    });
}

void ViewController::subMicAccessCheck2() {
    // The message appears once for each recorded denial.
    if (!library.b_MicAccessNonMsgFlg) return;
    subMicNonMsg();
    library.b_MicAccessNonMsgFlg = false;
}

}  // namespace camera
