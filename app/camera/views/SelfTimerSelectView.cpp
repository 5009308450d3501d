/*
 * Builds the self-timer list: three fixed rows, off, 3 s and 10 s, in a panel hung to the left of
 * the anchor point, with the row matching the stored setting framed. A row tap passes 0, 1 or 2 to
 * the delegate; a tap outside the panel closes the list without a choice.
 */
#include "app/camera/views/SelfTimerSelectView.h"

#include "app/camera/views/SelectList.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/ui/label.h"

namespace camera {

namespace {

constexpr double kListWidth = 100;

}  // namespace

SelfTimerSelectView::SelfTimerSelectView(ui::Rect frame) : ui::View(frame) {}

void SelfTimerSelectView::outInitProc() { subSetOpeControll1(); }

void SelfTimerSelectView::subSetOpeControll1() {
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { actBaseView(); }));
    const ui::Point anchor = in_SelfScrollViewRect.origin;
    // The panel's right edge sits on the anchor; with the anchor at (300, 80) it covers x 200–300
    // and y 80–219, its 139 points being 3 × 45 + 4.
    ui_SelfScrollView = makeSelectListPanel({anchor.x - kListWidth, anchor.y, kListWidth, 139}, "ui_SelfScrollView");
    addSubview(ui_SelfScrollView);
    subSetResoView();
}

void SelfTimerSelectView::subSetResoView() {
    ui_SelfScrollView->setContentSize({kListWidth, 135});
    // The setting is read once, at build time. A stored value outside 0–2 frames no row.
    const auto stored = SettingFile::getSettingSelfTimer();
    static constexpr const char* kTexts[] = {"SELF_OFF", "SELF_3S", "SELF_10S"};
    for (int i = 0; i < 3; ++i) {
        auto row = makeSelectListRow({3, 2 + kSelectRowPitch * i, 95, kSelectRowHeight}, app::localized(kTexts[i]), i,
                                     i == stored, "selfTimerRow",
                                     [this](ui::GestureRecognizer& r) { actViewSelfTimer(r); });
        // Unlike the resolution rows, these short texts are centred.
        row->setTextAlignment(ui::TextAlignment::Center);
        ui_SelfScrollView->addSubview(row);
    }
}

void SelfTimerSelectView::actBaseView() { removeFromSuperview(); }

void SelfTimerSelectView::actViewSelfTimer(ui::GestureRecognizer& recognizer) {
    const auto row = recognizer.view();
    // The list neither saves the choice nor closes itself; both are left to the delegate.
    if (row && delegate.selftimerSelect) delegate.selftimerSelect(*this, row->tag());
}

}  // namespace camera
