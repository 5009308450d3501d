// Photo composition and saving: the frame becomes the upright photo, is written as a JPEG to the
// temporary file and handed to the photo library, with retries after short pauses. The pauses are
// delayed tasks on the main loop, and every answer of the library is posted back to the main loop,
// so the busy state is only ever touched there.
#include <algorithm>
#include <iterator>
#include <vector>

#include "app/camera/photo/PhotoComposition.h"
#include "app/camera/photo/PhotoMetadata.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "app/shared/common_image.h"
#include "platform/photos/library.h"
#include "platform/system/files.h"
#include "platform/system/url_opener.h"
#include "platform/ui/alert.h"

namespace camera {

namespace {

void attemptEnded(ViewController& vc, const std::string& path, int attempt, bool success, photos::ErrorCode cause);

// One library request for the photo in the temporary file. The file is read on the library's
// queue when the request runs, so a retry sends whatever the file holds then.
void requestAsset(ViewController& vc, const std::string& path, int attempt) {
    ++vc.photoSave.requestCount;
    core::RunLoop& loop = vc.services().loop;
    auto report = [weak = vc.weakSelf(), &loop, path, attempt](bool success, photos::ErrorCode cause) {
        loop.post([weak, path, attempt, success, cause] {
            if (auto self = weak.lock()) attemptEnded(*self, path, attempt, success, cause);
        });
    };
    const std::shared_ptr<photos::Library>& library = vc.services().photoLibrary;
    if (!library) {
        // The library could not be opened at the start, for the reason the start found.
        report(false, vc.services().photoLibraryError);
        return;
    }
    library->performChanges(
        [path](photos::ChangeRequests& changes) { changes.createAssetFromImageData(sys::readWholeFile(path), {}, path); },
        [report](bool success, const photos::Error& error) { report(success, error.code); });
}

// On the main loop, once per request.
void attemptEnded(ViewController& vc, const std::string& path, int attempt, bool success, photos::ErrorCode cause) {
    if (attempt == 0) vc.shutter.i_PhotoRecCnt = std::max(0, vc.shutter.i_PhotoRecCnt - 1);
    if (success) {
        vc.subPhotoSaveEnd(path);
        return;
    }
    if (attempt >= kPhotoSaveRetries) {
        // Given up: the photo stays in the temporary file for the recovery prompt.
        vc.shutter.b_ShutterNextNGFlg = false;
        vc.subNewImageSaveFailed();
        vc.subPhotosNonMsg(cause);
        return;
    }
    const int next = attempt + 1;
    vc.photoSave.retryTask =
        vc.services().loop.postAfter(kPhotoSaveSleeps[next], [&vc, path, next] { vc.subPhotoSaveRetry(path, next); });
}

}  // namespace

void ViewController::subPhotoSave(const media::Image& frame) {
    ++shutter.i_PhotoRecCnt;
    subShutterViewNoDisp();

    PhotoInputs in;
    in.cameraDev = setup.i_CameraDev;
    in.orientationNow = rotation.orientationNow;
    in.frontInversion = SettingFile::getSettingFrontInversion();
    in.device = capture.i_Device;
    in.maxResolutionFlg = capture.b_MaxResolutionFlg;
    in.orgWidth = capture.i_VideoOrgWidth;
    in.orgHeight = capture.i_VideoOrgHeight;
    in.videoWidth = capture.i_VideoWidth;
    in.videoHeight = capture.i_VideoHeight;
    const PhotoPlan plan = photoPlan(in);

    std::optional<std::string> stamp;
    if (SettingFile::getSettingDateInsert()) stamp = common::subGetEditDateTime2(services_.loop.clock().wallNow());
    const media::BandedImage photo = photoBands(frame, plan, stamp);

    std::optional<media::GpsPosition> gps;
    if (SettingFile::getSettingGpsUse()) gps = subGetGpsDic();
    const media::JpegMetadata metadata = photoMetadata(services_.loop.clock().wallNow(), gps);

    const std::string path = common::subPhotoTempFile();
    common::filePathDelete(path);
    const media::JpegResult written = common::subPhotoFileSave(photo, metadata, path);

    if (services_.logEvent) services_.logEvent(shutter.b_VolumePhotoShutterFlg ? "User_VolumePhoto_YES" : "User_VolumePhoto_NO");
    shutter.b_VolumePhotoShutterFlg = false;

    if (!written) {
        // No file, so nothing for the library to take or for the recovery to offer: say so now
        // rather than after six requests that cannot succeed.
        shutter.i_PhotoRecCnt = std::max(0, shutter.i_PhotoRecCnt - 1);
        shutter.b_ShutterNextNGFlg = false;
        subNewImageSaveFailed();
        subPhotoWriteErrorMsg(written.systemError);
        return;
    }
    photoSave.requestCount = 0;
    requestAsset(*this, path, 0);
}

media::Image ViewController::subImageSquareCut(const media::Image& img) {
    return squareCut(img, PixelSize{capture.i_VideoWidth, capture.i_VideoHeight});
}

std::optional<media::GpsPosition> ViewController::subGetGpsDic() { return photoGpsPosition(setup.gpsInfo.get()); }

void ViewController::subPhotoSaveRetry(const std::string& path, int retry) { requestAsset(*this, path, retry); }

void ViewController::subPhotoSaveEnd(const std::string& path) {
    shutter.b_ShutterNextNGFlg = false;
    common::filePathDelete(path);
}

}  // namespace camera
