// Recovery of interrupted saves: a photo or movie whose way into the library failed stays in
// its temporary file and is offered in a prompt (save or discard) at the first appearance, on
// becoming active and at the next press. Files a save is still working on are never offered or
// touched. Also the two file steps of the settings migration.
#include <filesystem>
#include <iterator>
#include <vector>

#include "app/camera/alerts/AlertCatalogue.h"
#include "app/camera/rules/RecoveryDecision.h"
#include "app/camera/rules/RecoveryFiles.h"
#include "app/camera/screen/ViewController.h"
#include "app/camera/views/WaitCover.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/media/movie_probe.h"
#include "platform/photos/library.h"
#include "platform/system/files.h"

namespace camera {

namespace {

// The photo's own save (from the shot to its last request) or a recovery save owns the file.
bool photoFileBusy(const ViewController& vc) {
    return vc.shutter.b_ShutterNextNGFlg || vc.shutter.i_PhotoRecCnt > 0 || vc.library.photoRecoverySaving;
}

// A recording or its save owns the current movie file.
bool movieFileBusy(const ViewController& vc) { return vc.video.b_RecNowProc; }

// Only a regular file is a leftover of ours: a link is not followed (nor offered, nor moved).
bool regularFileAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

// Runs `work` on the main loop while the screen lives.
template <typename Work>
void onMain(ViewController& vc, Work work) {
    vc.services().loop.post([weak = vc.weakSelf(), work = std::move(work)]() mutable {
        if (auto self = weak.lock()) work(*self);
    });
}

// A leftover movie is cut to what plays cleanly before it is offered: a recording that never
// finished (the process was killed, or a write failed) becomes what its fragments hold up to the
// last whole one, and a tail that is no movie goes. One with nothing that plays (cut off inside
// its first fragment) is removed, and the user is told that nothing of it could be kept. True
// when the current movie plays.
bool settleLeftoverMovies(ViewController& vc) {
    const std::string movie = vc.subRecTempFile();
    bool lost = false;
    bool plays = false;
    if (regularFileAt(movie) || regularFileAt(media::movieFragmentsPath(movie))) {
        plays = media::salvageMovie(movie) > 0;
        lost = !plays;
    }
    for (const std::string& kept : keptMovies(movie)) lost |= media::salvageMovie(kept) <= 0;
    if (lost) onMain(vc, [](ViewController& self) { self.subVideoRecordingErrorMsg(VideoSaveErrorLostMovie); });
    return plays;
}

RecoveryFacts recoveryFacts(ViewController& vc) {
    RecoveryFacts f;
    f.photoFile = common::subFileCheck(common::subPhotoTempFile());
    f.photoSaving = photoFileBusy(vc);
    f.videoCreateEnd = SettingFile::getVideoCreateEnd();
    f.movieSaving = movieFileBusy(vc) || vc.library.movieRecoverySaving;
    f.movieReadable = !f.movieSaving && settleLeftoverMovies(vc);
    f.movieFile = regularFileAt(vc.subRecTempFile());
    f.keptMovie = !keptMovies(vc.subRecTempFile()).empty();
    f.keptMovieSaving = vc.library.movieRecoverySaving;
    f.moviePromptOpen = vc.library.moviePromptOpen;
    f.photoPromptOpen = vc.library.photoPromptOpen;
    return f;
}

}  // namespace

bool ViewController::subNewVideoRecovery() {
    const RecoveryFacts facts = recoveryFacts(*this);
    const RecoveryOffer offer = recoveryOffer(facts, RecoveryTrigger::RecordStart);
    if (offer == RecoveryOffer::Movie || offer == RecoveryOffer::KeptMovie) {
        library.offeredMoviePath = offer == RecoveryOffer::Movie ? subRecTempFile() : keptMovies(subRecTempFile()).front();
        library.moviePromptOpen = true;
        onMain(*this, [](ViewController& self) { self.subNewVideoRecoveryMsg(); });
    }
    return movieCheckPasses(facts);
}

bool ViewController::subPhotoRecovery() {
    const RecoveryFacts facts = recoveryFacts(*this);
    if (recoveryOffer(facts, RecoveryTrigger::PhotoPress) == RecoveryOffer::Photo) {
        library.photoPromptOpen = true;
        onMain(*this, [](ViewController& self) { self.subPhotoRecoveryMsg(); });
    }
    return photoCheckPasses(facts);
}

void ViewController::subNewVideoRecoveryMsg() {
    subAlertShow(AlertId::VideoRecovery, [weak = weakSelf()](AlertButtonRole role) {
        auto self = weak.lock();
        if (!self) return;
        self->library.moviePromptOpen = false;
        if (role == AlertButtonRole::Save) {
            self->subNewMovieSaveRecovery();
            return;
        }
        const std::string& path = self->library.offeredMoviePath;
        // A recording begun since the prompt owns the current file now.
        if (path == self->subRecTempFile()) {
            if (!movieFileBusy(*self)) self->subVideoTempFileDelete();
        } else {
            common::filePathDelete(path);
        }
        self->library.offeredMoviePath.clear();
    });
}

void ViewController::subPhotoRecoveryMsg() {
    subAlertShow(AlertId::PhotoRecovery, [weak = weakSelf()](AlertButtonRole role) {
        auto self = weak.lock();
        if (!self) return;
        self->library.photoPromptOpen = false;
        if (role == AlertButtonRole::Save) {
            self->subPhotoSaveRecovery();
            return;
        }
        // A photo taken since the prompt (a burst does not ask) owns the file now.
        if (!photoFileBusy(*self)) common::filePathDelete(common::subPhotoTempFile());
    });
}

void ViewController::subNewMovieSaveRecovery() {
    const std::string path = library.offeredMoviePath;
    library.offeredMoviePath.clear();
    if (path.empty() || !regularFileAt(path)) return;
    if (path == subRecTempFile() && movieFileBusy(*this)) return;
    const auto& lib = services_.photoLibrary;
    if (!lib) {
        subSaveErrorMsg();
        return;
    }
    subGetPHAssetNew(true);
    subWaitDispStart();
    library.movieRecoverySaving = true;
    photos::CreationOptions options;
    options.moveFile = true;
    options.originalFilename = video.s_NextVideoFileName;
    // The place the movie was recorded is not known any more: no location rather than today's.
    options.location = std::nullopt;
    lib->performChanges(
        [path, options](photos::ChangeRequests& changes) {
            changes.createAssetFromFile(path, photos::MediaType::Video, options);
        },
        [vc = weakSelf(), &loop = services_.loop](bool success, const photos::Error&) {
            loop.post([vc, success] {
                auto self = vc.lock();
                if (!self) return;
                self->library.movieRecoverySaving = false;
                if (success) {
                    self->subSaveEndMsg();
                } else {
                    self->subSaveErrorMsg();
                }
                self->subWaitDispStop();
            });
        });
}

void ViewController::subPhotoSaveRecovery() {
    const std::string path = common::subPhotoTempFile();
    if (photoFileBusy(*this) || !common::subFileCheck(path)) return;
    const auto& lib = services_.photoLibrary;
    if (!lib) {
        subPhotoSaveErrorMsg();
        return;
    }
    library.photoRecoverySaving = true;
    lib->performChanges(
        [bytes = sys::readWholeFile(path), path](photos::ChangeRequests& changes) {
            changes.createAssetFromImageData(bytes, {}, path);
        },
        [vc = weakSelf(), &loop = services_.loop, path](bool success, const photos::Error&) {
            loop.post([vc, success, path] {
                auto self = vc.lock();
                if (!self) return;
                self->library.photoRecoverySaving = false;
                if (!success) {
                    self->subPhotoSaveErrorMsg();
                    return;
                }
                self->subSaveEndMsg();
                // A photo taken meanwhile has written the file afresh: that one is not saved yet.
                if (!photoFileBusy(*self)) common::filePathDelete(path);
            });
        });
}

void ViewController::subWaitDispStart() {
    if (!controls.uiBaseView) return;
    subWaitDispStop();
    library.uiBlackViewSaving2 = makeWaitCover(controls.uiBaseView->frame(), 0.5, "uiBlackViewSaving2");
    view()->addSubview(library.uiBlackViewSaving2);
}

void ViewController::subWaitDispStop() {
    if (!library.uiBlackViewSaving2) return;
    library.uiBlackViewSaving2->removeFromSuperview();
    library.uiBlackViewSaving2.reset();
}

void ViewController::subNewVideoRecoveryFileMove() {
    const std::string from = subRecTempFile_Old();
    if (!common::subFileCheck(from)) return;
    std::string to = subRecTempFile();
    // Both are movies the user took: the earlier one goes beside, never over, the current one.
    if (common::subFileCheck(to)) to = freeKeptMoviePath(to);
    common::filePathMove(from, to);
}

void ViewController::subPhotoOldRecoveryRemove() { common::filePathDelete(common::subPhotoTempFile_Old()); }

}  // namespace camera
