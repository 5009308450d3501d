/*
 * Runs one tutorial page. viewDidLoad arms b_InitFlg and a safe area. viewWillAppear builds the
 * picture once, choosing it from the view's tag and the language flag. On the first appearance
 * only, viewDidAppear adds the start button when the tag is the last index, and that button
 * dismisses through the container.
 */
#include "app/screens/TutorialController01.h"

#include "app/screens/TutorialGeometry.h"
#include "app/shared/Localization.h"
#include "platform/ui/window.h"

namespace screens {

void TutorialController01::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    b_InitFlg = true;
    Safe_Area = std::make_unique<safeArea>();
    Safe_Area->safeAreaInit(false);
}

void TutorialController01::viewWillAppear(bool) {
    // Runs only after viewDidLoad and only until the picture exists, so later appearances reuse
    // the same image view.
    if (!b_InitFlg || ui_BaseView) return;
    const ui::Window* window = ui::Window::main();
    const ui::Rect screen = window ? window->screenBounds() : view()->bounds();
    const int page = view()->tag();
    ui_BaseView = std::make_shared<ui::ImageView>(tutorialPictureFrame(*Safe_Area, screen, view()->frame()));
    ui_BaseView->setIdentifier("ui_BaseView");
    // A missing picture leaves the page white.
    ui_BaseView->setImageNamed(tutorialPictureName(page, in_EnglishFlg));
    view()->addSubview(ui_BaseView);
}

void TutorialController01::viewDidAppear(bool) {
    if (!b_InitFlg) return;
    b_InitFlg = false;
    // b_InitFlg is cleared first, so the button is added at most once; with in_PageMax 3, only tag
    // 2 gets it.
    if (view()->tag() == in_PageMax - 1) subButtonCreate();
}

void TutorialController01::subButtonCreate() {
    uiButtonClose = std::make_shared<ui::Button>(tutorialStartButtonFrame(view()->frame().size));
    uiButtonClose->setIdentifier("uiButtonClose");
    uiButtonClose->setTitle(app::localized("App_Start"));
    uiButtonClose->titleLabel().setFont(ui::Font::system(22));
    uiButtonClose->setTitleColor(ui::Color::darkGray());
    // The page owns the button and the button owns this closure, so the closure holds the page
    // weakly to avoid a cycle that would keep the page alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    uiButtonClose->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
        if (auto self = std::static_pointer_cast<TutorialController01>(weak.lock())) self->actBtnClose(sender);
    });
    view()->addSubview(uiButtonClose);
}

// A page passes the dismissal to its container, so the whole tutorial closes.
void TutorialController01::actBtnClose(ui::Control&) { dismiss(true); }

}  // namespace screens
