// Resolution tables and menu: the side's table for the current mode, its chosen row, the video
// label and the list that changes the row.
#include "app/camera/rules/CaptureMapping.h"
#include "app/camera/rules/ResoChoice.h"
#include "app/camera/rules/ResolutionFilter.h"
#include "app/camera/rules/ResolutionLabel.h"
#include "app/camera/rules/ResolutionMenuText.h"
#include "app/camera/screen/ViewController.h"
#include "app/camera/views/ResolutionSelectView.h"
#include "app/shared/SettingFile.h"
#include "platform/system/device_profile.h"
#include "platform/ui/button.h"

namespace camera {

namespace {

// The reconfiguration waits this long, so that the change cover is up first.
constexpr double kResoChangeDelay = 0.1;

// There are four stored indices, keyed by mode and camera side; any mode other than photo reads
// the video ones.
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

// Emptying both tables makes the next subResolutionChoose rebuild the current side's table from
// the device formats.
void ViewController::subResolutionDelete() {
    resolution.backTable.clear();
    resolution.frontTable.clear();
}

// A table is built only when it is empty and a device exists, so a table built in one mode stays
// until subResolutionDelete clears it.
const ResoRow* ViewController::subResolutionChoose() {
    const auto posi = static_cast<CameraPosi>(setup.i_NowCameraPosi);
    const auto dev = static_cast<CameraDev>(setup.i_CameraDev);
    ResoTable& table = dev == CameraDevBack ? resolution.backTable : resolution.frontTable;
    int& idx = dev == CameraDevBack ? resolution.i_CameraBackIdx : resolution.i_CameraFrontIdx;
    if (table.empty() && capture.captureDevice) {
        const std::vector<CaptureFormatInfo> formats = toFormatInfos(capture.captureDevice->formats());
        table = buildResoTable(formats, FormatPickContext{capture.i_Device, posi, dev});
        // chooseResoRow picks the row from the stored index; when writeBack is set, the index it
        // settled on is stored so that settings match.
        if (const auto choice = chooseResoRow(table, posi, dev, static_cast<int>(storedResoIdx(posi, dev)))) {
            idx = choice->index;
            if (choice->writeBack) storeResoIdx(posi, dev, choice->index);
        }
    }
    // Returns null for an empty table or an index out of range; for example, idx -1, or idx 4 in a
    // table of 4 rows, gives null.
    if (idx < 0 || static_cast<std::size_t>(idx) >= table.size()) return nullptr;
    // The pointer refers into the table and holds only until that table is cleared or rebuilt.
    return &table[static_cast<std::size_t>(idx)];
}

void ViewController::subResoVideoLabelSet() {
    if (!controls.uiLabelResolution1) return;
    controls.uiLabelResolution1->setText(
        videoResolutionLabel(static_cast<CameraDev>(setup.i_CameraDev), capture.i_VideoWidth, capture.i_FrameRate));
}

void ViewController::actBtnResolution() {
    const auto& base = controls.uiBaseView;
    const auto& button = controls.uiButtonResolution;
    if (!base || !button) return;
    auto list = std::make_shared<ResolutionSelectView>(base->bounds());
    list->setIdentifier("resolutionSelectView");
    list->setBackgroundColor(ui::Color::clear());
    const core::Rect f = button->frame();
    // A zero-size rectangle at the button's bottom-left corner marks where the list opens.
    list->in_ResoScrollViewRect = core::Rect{f.origin.x, f.origin.y + f.size.height, 0, 0};

    const auto dev = static_cast<CameraDev>(setup.i_CameraDev);
    const auto posi = static_cast<CameraPosi>(setup.i_NowCameraPosi);
    // wideScreen is true on a pad or a notched phone and changes the text of each menu line.
    const bool wideScreen = services_.deviceProfile.idiom == sys::Idiom::Pad ||
                            (setup.Safe_Area && setup.Safe_Area->safeAreaiPhoneXCheck());
    const ResoTable& table = dev == CameraDevBack ? resolution.backTable : resolution.frontTable;
    // Lists the current side's table as it stands; nothing is rebuilt here, so an empty table
    // gives an empty menu.
    for (const ResoRow& row : table) list->in_ResoArray.push_back(resolutionMenuLine(row, dev, posi, wideScreen));
    list->in_NowResoIdx = dev == CameraDevBack ? resolution.i_CameraBackIdx : resolution.i_CameraFrontIdx;
    list->delegate.resoSelect = [weak = weakSelf()](ResolutionSelectView& from, int resoIdx) {
        if (auto self = weak.lock()) self->resoSelect(from, resoIdx);
    };
    list->outInitProc();
    presentation.resolutionSelectView = list;
    view()->addSubview(list);
}

void ViewController::resoSelect(ui::View& list, int resoIdx) {
    list.removeFromSuperview();
    const auto dev = static_cast<CameraDev>(setup.i_CameraDev);
    (dev == CameraDevBack ? resolution.i_CameraBackIdx : resolution.i_CameraFrontIdx) = resoIdx;
    storeResoIdx(static_cast<CameraPosi>(setup.i_NowCameraPosi), dev, resoIdx);
    subChangeViewCreate();
    // The reconfiguration is scheduled here and runs after the delay, not during this call.
    scheduleInputDeviceChange(kResoChangeDelay);
    subManualClose();
}

}  // namespace camera
