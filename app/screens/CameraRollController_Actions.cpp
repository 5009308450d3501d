// The browser's actions: share the photo on screen, delete the asset on screen, play a movie.
#include "app/screens/CameraRollController.h"
#include "app/screens/ExportImage.h"
#include "app/screens/ExportName.h"
#include "app/screens/ShareSheet.h"
#include "app/screens/videoPlayerController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/capture/audio_session.h"
#include "platform/photos/export_copy.h"
#include "platform/photos/image_request.h"
#include "platform/photos/library.h"
#include "platform/ui/alert.h"

namespace screens {

namespace {

ui::Alert okAlert(const std::string& titleKey) {
    ui::Alert alert(app::localized(titleKey), "");
    alert.addAction({"OK", ui::AlertActionStyle::Default, {}});
    return alert;
}

}  // namespace

// ---- share

void CameraRollController::actBtnAction() {
    if (i_CurrentPage < 0 || i_CurrentPage >= static_cast<int>(t_AssetArray.size())) return;
    const photos::Asset asset = t_AssetArray[i_CurrentPage];
    if (asset.mediaType == photos::MediaType::Video || !services_.imageManager) return;
    // The full-size picture, upright, while the tap is handled.
    auto result = services_.imageManager->requestImageNow(asset, std::nullopt, photos::ContentMode::AspectFit);
    if (!result || result->image.empty()) return;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    // The copy and the menu come after the tap has been handled, on the main loop.
    services_.loop.post([weak, result = std::move(*result)] {
        const auto self = weak.lock();
        if (!self) return;
        const std::filesystem::path caches = common::subGetLibraryDocPath();
        const bool png = result.uniformType == kPngType;
        const std::optional<std::filesystem::path> file =
            result.file.empty() ? std::nullopt : std::optional<std::filesystem::path>(result.file);
        const ExportPlan plan = planExport(SettingFile::getTempFileName(), file, png);
        if (plan.deletePrevious) common::filePathDelete((caches / *plan.deletePrevious).string());
        const std::vector<std::uint8_t> data = exportImageData(result.image, result.uniformType);
        std::optional<std::filesystem::path> copy;
        if (!data.empty()) {
            auto written = photos::exportCopy(data, caches, plan.name);
            if (auto* path = std::get_if<std::filesystem::path>(&written)) copy = std::move(*path);
        }
        if (!copy) {
            // Nothing was written: nothing to share, and no stale name kept.
            SettingFile::setTempFileName("");
            self->subAirDropPhotoNonMsg();
            return;
        }
        SettingFile::setTempFileName(plan.name);
        self->subAirDropPhotoSub3(*copy);
    });
}

void CameraRollController::subAirDropPhotoSub3(const std::filesystem::path& file) {
    if (file.empty()) return;
    ShareTargets targets{services_.urlOpener, services_.clipboard};
    if (!canShare(targets)) {
        subAirDropPhotoNonMsg();
        return;
    }
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    ui::Alert sheet = makeShareSheet(file, std::move(targets), [weak] {
        if (auto self = weak.lock()) self->subAirDropPhotoNonMsg();
    });
    // On a pad the menu points at the Action item; on a phone it stands in the middle.
    if (services_.isPad && actionButton && actionButton->window()) {
        sheet.anchor = actionButton->convertRectTo(actionButton->bounds(), view().get());
    }
    showAlert(std::move(sheet));
}

void CameraRollController::subAirDropPhotoNonMsg() { showAlert(okAlert("AirDrop_Non_Title")); }

// ---- delete

void CameraRollController::actBtnDelete() {
    if (b_DeleteProcFlg.exchange(true)) return;
    subAssetDelete();
}

void CameraRollController::subAssetDelete() {
    if (i_CurrentPage < 0 || i_CurrentPage >= static_cast<int>(t_AssetArray.size()) || !services_.photoLibrary) {
        b_DeleteProcFlg = false;
        return;
    }
    // The asset is taken at the tap: a swipe before the deletion ends must not change which one goes.
    const photos::Asset asset = t_AssetArray[i_CurrentPage];
    if (!asset.canDelete()) {
        subAssetDeleteNonMsg();
        b_DeleteProcFlg = false;
        return;
    }
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    core::RunLoop& loop = services_.loop;
    services_.photoLibrary->performChanges(
        [id = asset.localIdentifier](photos::ChangeRequests& r) { r.deleteAssets({id}); },
        [weak, &loop, id = asset.localIdentifier](bool success, const photos::Error&) {
            // The flag is cleared on the main loop after the pages have followed, so a second
            // deletion never runs against a list that is about to change.
            loop.post([weak, success, id] {
                const auto self = weak.lock();
                if (!self) return;
                if (success) self->subAssetDeleteSub(id);
                self->b_DeleteProcFlg = false;
            });
        });
}

void CameraRollController::subAssetDeleteSub(const std::string& deletedId) {
    for (std::size_t i = 0; i < t_AssetArray.size(); ++i) {
        if (t_AssetArray[i].localIdentifier != deletedId) continue;
        t_AssetArray.erase(t_AssetArray.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < t_DispArray.size()) t_DispArray.erase(t_DispArray.begin() + static_cast<std::ptrdiff_t>(i));
        const int removed = static_cast<int>(i);
        if (removed == i_CurrentPage) {
            afterCurrentRemoved(removed);
        } else {
            rebuildAround(removed < i_CurrentPage ? i_CurrentPage - 1 : i_CurrentPage);
        }
        return;
    }
    // Already gone: the library's change reached the list first and the pages followed it.
}

void CameraRollController::afterCurrentRemoved(int old) {
    if (old <= 0 || t_AssetArray.empty()) {
        i_CurrentPage = old - 1;
        actBtnBack();
        return;
    }
    rebuildAround(std::min(old - 1, static_cast<int>(t_AssetArray.size()) - 1));
}

void CameraRollController::subAssetDeleteNonMsg() { showAlert(okAlert("Asset_Delete_Non_Title")); }

// ---- play

void CameraRollController::actBtnPlay() {
    out_VideoPlayFlg = true;
    if (services_.audioSession) services_.audioSession->setCategory(capture::AudioCategory::Playback);
    if (i_CurrentPage < 0 || i_CurrentPage >= static_cast<int>(t_AssetArray.size())) return;
    subMoviePlay(t_AssetArray[i_CurrentPage]);
}

void CameraRollController::subMoviePlay(const photos::Asset& asset) {
    if (!services_.imageManager) return;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    movieRequest_ = services_.imageManager->requestMovieFile(asset, [weak](std::optional<std::filesystem::path> file) {
        const auto self = weak.lock();
        if (self && file) self->subMoviePlaySub3(*file);
    });
}

void CameraRollController::subMoviePlaySub3(const std::filesystem::path& movie) {
    // A player left with its own Done button is no longer in front: a new one may come.
    if (c_AvPlayerController && presentedViewController() == c_AvPlayerController) return;
    if (!services_.makePlayer) return;
    auto player = services_.makePlayer(movie);
    if (!player) return;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    playerEndObserver_ = player->observeEnd([weak] {
        if (auto self = weak.lock()) self->playerItemDidReachEnd();
    });
    c_AvPlayerController = player;
    present(player, true, [weak] {
        const auto self = weak.lock();
        if (self && self->c_AvPlayerController) self->c_AvPlayerController->play();
    });
}

void CameraRollController::playerItemDidReachEnd() {
    playerEndObserver_ = core::ObserverToken();
    if (c_AvPlayerController) c_AvPlayerController->dismiss(true);
    c_AvPlayerController.reset();
    if (services_.audioSession) services_.audioSession->setCategory(capture::AudioCategory::Ambient);
}

}  // namespace screens
