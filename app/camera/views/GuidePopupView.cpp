/*
 * Builds the guide card from inputs set before outInitProc: a white rounded card, the named
 * picture fitted inside it, a wrapping bold message and an orange OK button. Every frame comes
 * from guideLayout for the view's size. Tapping OK removes the whole guide from its parent.
 */
#include "app/camera/views/GuidePopupView.h"

#include "app/camera/rules/GuideCondition.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace camera {

GuidePopupView::GuidePopupView(ui::Rect frame) : ui::View(frame) {}

void GuidePopupView::outInitProc() { subSetOpeControll1(); }

void GuidePopupView::subSetOpeControll1() {
    // The layout is computed once from the current frame; resizing the guide later does not move
    // its parts.
    const GuideLayout layout = guideLayout(frame().size);

    auto card = std::make_shared<ui::ImageView>(layout.card);
    card->setIdentifier("guideCard");
    card->setBackgroundColor(ui::Color::whiteColor());
    card->setCornerRadius(30);
    card->setClipsToBounds(true);
    addSubview(card);

    ui_GuideImage = std::make_shared<ui::ImageView>(layout.image);
    ui_GuideImage->setIdentifier("ui_GuideImage");
    // The image name is read only here, so changing in_ImageName after outInitProc has no effect;
    // the same holds for in_Msg below.
    ui_GuideImage->setImage(ui::imageNamed(in_ImageName));
    ui_GuideImage->setContentMode(ui::ContentMode::AspectFit);
    addSubview(ui_GuideImage);

    auto message = std::make_shared<ui::Label>(layout.message);
    message->setIdentifier("guideMessage");
    // Zero lines lets the message wrap onto as many lines as its frame allows.
    message->setNumberOfLines(0);
    message->setText(in_Msg);
    message->setTextColor(ui::Color::black());
    message->setFont(ui::Font{"HelveticaNeue-Bold", 18});
    addSubview(message);

    auto ok = std::make_shared<ui::Button>(layout.okButton);
    ok->setIdentifier("guideOkButton");
    ok->setBackgroundColor(ui::Color::systemOrange());
    ok->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnClose(); });
    ok->setClipsToBounds(true);
    ok->setCornerRadius(10);
    addSubview(ok);
    // The label takes the button's bounds, origin zero, so it fills the button exactly and rides
    // along with it as a subview.
    auto okLabel = std::make_shared<ui::Label>(ok->bounds());
    okLabel->setFont(ui::Font{"HelveticaNeue-Bold", 19});
    okLabel->setText("OK");
    okLabel->setTextColor(ui::Color::whiteColor());
    okLabel->setTextAlignment(ui::TextAlignment::Center);
    ok->addSubview(okLabel);
}

void GuidePopupView::actBtnClose() { removeFromSuperview(); }

}  // namespace camera
