/*
 * Builds the mode chooser. outInitProc first makes the whole view a tap target that closes it,
 * then lays a panel with two choice cells over it. Taps on the panel's background are taken by the
 * panel's own recogniser and do nothing. A tap on a picture passes the picture's tag, 0 for video
 * and 1 for photo, to the delegate unless that mode is already current.
 */
#include "app/camera/views/PositionChangeView.h"

#include "app/camera/rules/PositionChangeLayout.h"
#include "app/shared/Localization.h"
#include "platform/system/device_profile.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace camera {

PositionChangeView::PositionChangeView(ui::Rect frame) : ui::View(frame) {}

void PositionChangeView::outInitProc() {
    subSetOpeControll1();
    subSetResoView();
}

void PositionChangeView::subSetOpeControll1() {
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { actBaseView(); }));
}

void PositionChangeView::subSetResoView() {
    // The panel's frame depends on whether the device is a pad, and on the view's size.
    const bool pad = sys::currentDevice().idiom == sys::Idiom::Pad;
    ui_PosiScrollView = std::make_shared<ui::ScrollView>(posiPanelFrame(bounds().size, pad));
    ui_PosiScrollView->setIdentifier("ui_PosiScrollView");
    ui_PosiScrollView->setBackgroundColor(ui::Color::black());
    ui_PosiScrollView->setAlpha(0.88f);
    ui_PosiScrollView->setBorderWidth(1);
    ui_PosiScrollView->setBorderColor(ui::Color::whiteColor());
    ui_PosiScrollView->setCornerRadius(12);
    addSubview(ui_PosiScrollView);
    ui_PosiScrollView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { actScrollView(); }));
    // The content size is the fixed panel size from the layout constants, whatever frame the panel
    // was given.
    ui_PosiScrollView->setContentSize({kPosiPanelWidth, kPosiPanelHeight});

    for (int i = 0; i < 2; ++i) {
        auto cell = std::make_shared<ui::View>(posiCellFrame(i));
        cell->setUserInteractionEnabled(true);
        ui_PosiScrollView->addSubview(cell);

        auto picture = std::make_shared<ui::ImageView>(posiPictureFrame());
        picture->setIdentifier(i == 0 ? "posiVideo" : "posiPhoto");
        picture->setImage(ui::imageNamed(i == 0 ? in_VideoShutterImg : in_PhotoShutterImg));
        // The tag equals the loop index and is the only thing actViewPosi reads to know which mode
        // was picked.
        picture->setTag(i);
        // The current mode is drawn at half alpha; with in_NowPosiIdx 1 the photo picture is
        // dimmed and the video picture stays opaque.
        picture->setAlpha(i == in_NowPosiIdx ? 0.5 : 1.0);
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { actViewPosi(r); }));
        cell->addSubview(picture);

        auto label = std::make_shared<ui::Label>(posiLabelFrame());
        label->setFont(ui::Font{"HelveticaNeue-Bold", 15});
        label->setTextColor(ui::Color::yellow());
        label->setBackgroundColor(ui::Color::black());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(app::localized(i == 0 ? "Posi_Video" : "Posi_Photo"));
        cell->addSubview(label);
    }
}

void PositionChangeView::actBaseView() { removeFromSuperview(); }

// The panel's background takes the tap so that it does not close the chooser.
void PositionChangeView::actScrollView() {}

void PositionChangeView::actViewPosi(ui::GestureRecognizer& recognizer) {
    const auto picture = recognizer.view();
    // A recogniser with no view gives no index, so the tap is dropped.
    if (!picture) return;
    const int idx = picture->tag();
    // Picking the mode already in use calls nobody. A choice never removes the chooser; the
    // delegate must do that if it wants.
    if (idx == in_NowPosiIdx) return;
    if (delegate.posiSelect) delegate.posiSelect(*this, idx);
}

}  // namespace camera
