// The live preview, its geometry and container placement, the two black covers and the grid.
#include "app/camera/rules/PreviewGeometry.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/SettingFile.h"
#include "platform/system/application.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"

namespace camera {

namespace {

// False when there is no Safe_Area; otherwise the result of safeAreaiPhoneXCheck.
bool isNotched(const SetupState& setup) { return setup.Safe_Area && setup.Safe_Area->safeAreaiPhoneXCheck(); }

}  // namespace

// Puts the change cover on top of the movie view at full opacity, with no fade;
// subStartRunningProc fades it out later. Needs both views.
void ViewController::subChangeViewCreate() {
    auto& movie = preview.uiMovieView;
    auto& cover = preview.uiMovieChangeView;
    if (!movie || !cover) return;
    movie->addSubview(cover);
    cover->setAlpha(1);
}

// Adds the black cover on top, then animates its alpha to 1 over the given seconds; its starting
// alpha is left as it was.
void ViewController::subSleepBlackViewStart(double seconds) {
    auto& movie = preview.uiMovieView;
    auto cover = preview.uiSleepBlackView;
    if (!movie || !cover) return;
    movie->addSubview(cover);
    ui::animate(seconds, [cover] { cover->setAlpha(1); });
}

void ViewController::subSleepBlackViewEnd() {
    auto cover = preview.uiSleepBlackView;
    if (!cover) return;
    // Fades out over 0.3 s, and the cover is removed only when the fade finished.
    ui::animate(0.3, [cover] { cover->setAlpha(0); },
                [cover](bool finished) {
                    // A cover shown again meanwhile stays.
                    if (finished) cover->removeFromSuperview();
                });
}

void ViewController::subPreviewLayerCreate() {
    auto& movie = preview.uiMovieView;
    // Needs both the movie view and a capture session.
    if (!movie || !capture._captureSession) return;
    auto layer = std::make_shared<PreviewView>(movie->bounds(), capture._captureSession);
    layer->setIdentifier("videoPreviewLayer");
    layer->setVideoGravity(capture::VideoGravity::ResizeAspectFill);
    // Taps and pinches belong to the container's recognisers.
    layer->setUserInteractionEnabled(false);
    // The aspect-fill picture may overflow the container; clipping cuts that overflow off.
    movie->setClipsToBounds(true);
    // Index 0 puts the picture under every other subview, so the grid and both covers stay above
    // it.
    movie->insertSubview(layer, 0);
    preview.videoPreviewLayer = std::move(layer);
}

// Safe to call with either view missing; both references are reset afterwards.
void ViewController::subPreviewLayerRemove() {
    if (preview.uiGridView) preview.uiGridView->removeFromSuperview();
    preview.uiGridView.reset();
    if (preview.videoPreviewLayer) preview.videoPreviewLayer->removeFromSuperview();
    preview.videoPreviewLayer.reset();
}

void ViewController::subPreviewLayerChange() {
    auto& layer = preview.videoPreviewLayer;
    if (!layer || !preview.uiMovieView) return;
    const auto geometry =
        previewLayerGeometry(preview.uiMovieView->bounds(), capture.i_VideoWidth, capture.i_VideoHeight,
                             static_cast<CameraPosi>(setup.i_NowCameraPosi), isNotched(setup));
    // When previewLayerGeometry gives no result, the frame and gravity are left unchanged.
    if (!geometry) return;
    layer->setFrame(geometry->frame);
    layer->setVideoGravity(geometry->gravity);
    // Mirrored only for the front camera.
    layer->setMirrored(setup.i_CameraDev == CameraDevFront);
}

void ViewController::subMovieViewMove(int formatWidth, int formatHeight) {
    auto& movie = preview.uiMovieView;
    if (!movie || !controls.uiBaseView) return;
    const core::Rect frame = movie->frame();
    const auto y = movieViewY(controls.uiBaseView->frame().height(), frame.height(), formatWidth, formatHeight,
                              isNotched(setup));
    if (!y) return;
    // Only y changes; x, width and height are kept, and a missing y leaves the frame as it was.
    movie->setFrame(core::Rect(frame.minX(), *y, frame.width(), frame.height()));
}

void ViewController::subGridViewSet() {
    // Any old grid is removed first, so repeated calls never stack grids, and the grid disappears
    // when the setting is off or the mode is not photo.
    if (preview.uiGridView) {
        preview.uiGridView->removeFromSuperview();
        preview.uiGridView.reset();
    }
    if (!SettingFile::getSettingGridDisp() || setup.i_NowCameraPosi != CameraPosiPhoto) return;
    if (!preview.uiMovieView || !preview.videoPreviewLayer) return;
    // The grid copies the preview's current frame, so it must come after subPreviewLayerChange.
    auto grid = std::make_shared<ui::ImageView>(preview.videoPreviewLayer->frame(), ui::imageNamed("TarvoGrid01.png"));
    grid->setIdentifier("uiGridView");
    grid->setUserInteractionEnabled(false);
    // Right above the picture, below the covers.
    const auto& subs = preview.uiMovieView->subviews();
    // The grid goes one place past the preview. With subviews [preview, cover], index becomes 1
    // and the grid sits between them; if the preview is not found, index stays 0.
    std::size_t index = 0;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (subs[i] == preview.videoPreviewLayer) index = i + 1;
    }
    preview.uiMovieView->insertSubview(grid, index);
    preview.uiGridView = std::move(grid);
}

void ViewController::subStartRunningProc() {
    subSleepBlackViewEnd();
    // The geometry is updated before the grid, so the grid takes the new frame.
    subPreviewLayerChange();
    subGridViewSet();
    preview.returnCameraDisplayTask = services_.loop.postAfter(0.2, [this] { subReturnCameraDisplay(); });
    auto cover = preview.uiMovieChangeView;
    // The change cover fades out over 0.4 s only if it is still inside the movie view.
    if (cover && preview.uiMovieView && cover->superview() == preview.uiMovieView) {
        ui::animate(0.4, [cover] { cover->setAlpha(0); },
                    [cover](bool finished) {
                        if (finished) cover->removeFromSuperview();
                    });
    }
}

sys::ApplicationState ViewController::subGetAplicationState() const { return services_.application.state(); }

}  // namespace camera
