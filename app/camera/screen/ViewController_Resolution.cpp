// Resolution tables: the side's table for the current mode, its chosen row and the video label.
// The menu that changes the row belongs to the resolution menu's work.
#include "app/camera/rules/CaptureMapping.h"
#include "app/camera/rules/ResoChoice.h"
#include "app/camera/rules/ResolutionFilter.h"
#include "app/camera/rules/ResolutionLabel.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/SettingFile.h"

namespace camera {

namespace {

std::int64_t storedResoIdx(CameraPosi posi, CameraDev dev) {
    if (posi == CameraPosiPhoto) {
        return dev == CameraDevBack ? SettingFile::getSettingResolutionPhotoBack() : SettingFile::getSettingResolutionPhotoFront();
    }
    return dev == CameraDevBack ? SettingFile::getSettingResolutionBack() : SettingFile::getSettingResolutionFront();
}

void storeResoIdx(CameraPosi posi, CameraDev dev, int idx) {
    if (posi == CameraPosiPhoto) {
        if (dev == CameraDevBack) {
            SettingFile::setSettingResolutionPhotoBack(idx);
        } else {
            SettingFile::setSettingResolutionPhotoFront(idx);
        }
    } else if (dev == CameraDevBack) {
        SettingFile::setSettingResolutionBack(idx);
    } else {
        SettingFile::setSettingResolutionFront(idx);
    }
}

}  // namespace

void ViewController::subResolutionDelete() {
    resolution.backTable.clear();
    resolution.frontTable.clear();
}

const ResoRow* ViewController::subResolutionChoose() {
    const auto posi = static_cast<CameraPosi>(setup.i_NowCameraPosi);
    const auto dev = static_cast<CameraDev>(setup.i_CameraDev);
    ResoTable& table = dev == CameraDevBack ? resolution.backTable : resolution.frontTable;
    int& idx = dev == CameraDevBack ? resolution.i_CameraBackIdx : resolution.i_CameraFrontIdx;
    if (table.empty() && capture.captureDevice) {
        const std::vector<CaptureFormatInfo> formats = toFormatInfos(capture.captureDevice->formats());
        table = buildResoTable(formats, FormatPickContext{capture.i_Device, posi, dev});
        if (const auto choice = chooseResoRow(table, posi, dev, static_cast<int>(storedResoIdx(posi, dev)))) {
            idx = choice->index;
            if (choice->writeBack) storeResoIdx(posi, dev, choice->index);
        }
    }
    if (idx < 0 || static_cast<std::size_t>(idx) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(idx)];
}

void ViewController::subResoVideoLabelSet() {
    if (!controls.uiLabelResolution1) return;
    controls.uiLabelResolution1->setText(
        videoResolutionLabel(static_cast<CameraDev>(setup.i_CameraDev), capture.i_VideoWidth, capture.i_FrameRate));
}

void ViewController::actBtnResolution() {}

}  // namespace camera
