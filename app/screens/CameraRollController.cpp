// The library browser's life, its list, the top bar, the gestures and closing.
#include "app/screens/CameraRollController.h"

#include "app/camera/rules/ControlRotation.h"
#include "app/screens/CameraRollLayout.h"
#include "app/screens/CameraRollScrollView.h"
#include "app/screens/videoPlayerController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/photos/library.h"
#include "platform/system/application.h"
#include "platform/ui/alert.h"
#include "platform/ui/animator.h"
#include "platform/ui/window.h"

namespace screens {

// The services are kept by value for the browser's whole life; every later callback reaches the
// library, the queues, the loop and the notification centre through this copy.
CameraRollController::CameraRollController(CameraRollServices services) : services_(std::move(services)) {}

CameraRollController::~CameraRollController() = default;

// Valid only once the controller is owned by a shared_ptr, which every weak capture taken below
// depends on.
std::shared_ptr<CameraRollController> CameraRollController::selfPointer() {
    return std::static_pointer_cast<CameraRollController>(shared_from_this());
}

void CameraRollController::viewDidLoad() {
    // b_InitFlg marks the first appearance: viewWillAppear and viewDidAppear do their setup only
    // while it is set, and photoLibraryDidChange ignores every change until viewDidAppear clears
    // it.
    b_InitFlg = true;
    b_DeleteProcFlg = false;
    out_VideoPlayFlg = false;
    // Counts each opening of the browser in the stored settings.
    SettingFile::setPreviewUpCnt(SettingFile::getPreviewUpCnt() + 1);
    Safe_Area = safeArea(view()->bounds().size);
    Safe_Area.safeAreaInit(true);
    view()->setIdentifier("CameraRollController");
}

void CameraRollController::viewWillAppear(bool) {
    // A later appearance, after the flag was cleared in viewDidAppear, sets up nothing again.
    if (!b_InitFlg) return;
    view()->setBackgroundColor(shownBackground());
    subPHAsset();
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    // The observer holds the controller weakly, so a browser already gone is not kept alive by it;
    // entering the background closes a presented browser.
    backgroundObserver_ = services_.center.addObserver(sys::kDidEnterBackground, [weak](const std::any&) {
        if (auto self = weak.lock()) self->applicationDidEnterBackgroundNotification();
    });
    // Coming back to the foreground changes nothing here.
    foregroundObserver_ = services_.center.addObserver(sys::kWillEnterForeground, [](const std::any&) {});
}

void CameraRollController::viewDidAppear(bool) {
    if (!b_InitFlg) return;
    // Cleared first, so later appearances skip this setup and library changes from now on are
    // applied.
    b_InitFlg = false;
    subSetOpeControll1();
    // The list is oldest first, so the last index is the newest asset; an empty list gives -1, the
    // same value showEmptyState sets.
    i_CurrentPage = static_cast<int>(t_AssetArray.size()) - 1;
    if (t_AssetArray.empty()) {
        showEmptyState();
    } else {
        subSetScrollControll(static_cast<int>(t_AssetArray.size()));
        subSetTopBarSub();
    }
    subReviewRequestDisp();
    subAnalyticsPreviewDisp();
    if (services_.deviceOrientation) {
        const std::weak_ptr<CameraRollController> weak = selfPointer();
        // Polls the device orientation only when a source was given; actBtnBack replaces the
        // stored timer with an empty one.
        orientationTimer_ = services_.loop.scheduleRepeating(kOrientationPeriod, [weak] {
            if (auto self = weak.lock()) self->followDeviceOrientation();
        });
    }
}

bool CameraRollController::prefersStatusBarHidden() const {
    // The status bar stays at the top of the device: a turned screen has none.
    return !(Safe_Area.safeAreaiPhoneXCheck() && ui_TopBar && ui_TopBar->alpha() == 1.0 && interfaceOrientation_ == 1);
}

// The value presentAlert returns is discarded.
void CameraRollController::showAlert(ui::Alert alert) { static_cast<void>(presentAlert(std::move(alert))); }

ui::Color CameraRollController::shownBackground() const { return ui::Color::whiteColor(); }

// ---- the list

void CameraRollController::subPHAsset() {
    // Cleared first, so with no library or no main queue the list stays empty and viewDidAppear
    // shows the empty state.
    t_AssetArray.clear();
    if (!services_.photoLibrary || !services_.mainQueue) return;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    photos::FetchOptions oldestFirst;
    oldestFirst.ascending = true;
    // fetch_ keeps the live fetch for the controller's life and delivers changes on the main
    // queue; a new call replaces the earlier fetch.
    fetch_ = std::make_unique<photos::LiveFetch>(
        *services_.photoLibrary, oldestFirst, *services_.mainQueue,
        [weak](const photos::FetchResultChangeDetails& details) {
            if (auto self = weak.lock()) self->photoLibraryDidChange(details);
        });
    // Only the user's own assets are shown.
    for (const auto& asset : fetch_->result().assets()) {
        // The same CloudShared filter runs in photoLibraryDidChange, so both lists index the same
        // assets.
        if (asset.source != photos::AssetSource::CloudShared) t_AssetArray.push_back(asset);
    }
}

void CameraRollController::photoLibraryDidChange(const photos::FetchResultChangeDetails& details) {
    if (b_InitFlg) return;
    std::vector<photos::Asset> next;
    for (const auto& asset : details.fetchResultAfterChanges.assets()) {
        if (asset.source != photos::AssetSource::CloudShared) next.push_back(asset);
    }
    // The four-iterator std::equal also requires equal lengths, so any added, removed or reordered
    // asset makes same false.
    const bool same = std::equal(next.begin(), next.end(), t_AssetArray.begin(), t_AssetArray.end(),
                                 [](const photos::Asset& a, const photos::Asset& b) {
                                     return a.localIdentifier == b.localIdentifier;
                                 });
    // Nothing to redraw when the order is unchanged and no asset's contents changed.
    if (same && details.changedIds.empty()) return;
    // Example: list [A,B,C] showing C (page 2); C is deleted, next is [A,B]; indexOf(C) is -1, the
    // loop below tries B at index 1 and finds it, so current becomes 1.
    const bool hadCurrent = i_CurrentPage >= 0 && i_CurrentPage < static_cast<int>(t_AssetArray.size());
    const std::string currentId = hadCurrent ? t_AssetArray[i_CurrentPage].localIdentifier : std::string();
    auto indexOf = [&next](const std::string& id) {
        for (std::size_t i = 0; i < next.size(); ++i) {
            if (next[i].localIdentifier == id) return static_cast<int>(i);
        }
        return -1;
    };
    // Without a valid page (the empty state's -1) the newest asset of the new list is shown; if
    // that list is empty too, current is -1 and rebuildAround shows the empty state.
    int current = hadCurrent ? indexOf(currentId) : static_cast<int>(next.size()) - 1;
    if (hadCurrent && current < 0) {
        // The asset on screen went: the nearest older one that is still there, or close.
        for (int i = i_CurrentPage - 1; i >= 0 && current < 0; --i) current = indexOf(t_AssetArray[i].localIdentifier);
        // No older asset survived, as when page 0 itself was deleted: the list is still replaced,
        // then the browser closes.
        if (current < 0) {
            t_AssetArray = std::move(next);
            actBtnBack();
            return;
        }
    }
    t_AssetArray = std::move(next);
    rebuildAround(current);
}

void CameraRollController::rebuildAround(int current) {
    // The page is set before either branch, so the empty state and the rebuilt pages both read the
    // new index.
    i_CurrentPage = current;
    if (t_AssetArray.empty()) {
        showEmptyState();
        return;
    }
    if (ui_EmptyLabel) {
        ui_EmptyLabel->removeFromSuperview();
        ui_EmptyLabel.reset();
    }
    // The same pair viewWillTransitionToSize runs around a size change, here used with the size
    // unchanged to lay the pages out again around current.
    subOrientationBefore();
    subOrientationAfter();
    subSetTopBarSub();
}

void CameraRollController::showEmptyState() {
    // Drops page requests, the scroll view and the shown pages, and sets the page to -1 so
    // subSetTopBarSub puts only Done on the bar.
    pageRequests_.clear();
    if (ui_ImageScrollView) ui_ImageScrollView->removeFromSuperview();
    ui_ImageScrollView.reset();
    t_DispArray.clear();
    i_CurrentPage = -1;
    if (ui_TopBar) ui_TopBar->setItems({ui::BarItem::flexibleSpace()});
    subSetTopBarSub();
    // The label is made once, and only after subSetOpeControll1 created the base view; it is 40
    // high and centred, its top at half the base height minus 20.
    if (ui_EmptyLabel || !ui_BaseView) return;
    const ui::Rect b = ui_BaseView->bounds();
    ui_EmptyLabel = std::make_shared<ui::Label>(ui::Rect{0, b.height() / 2 - 20, b.width(), 40});
    ui_EmptyLabel->setIdentifier("cameraRollEmpty");
    ui_EmptyLabel->setText(app::localized("CameraRoll_Empty"));
    ui_EmptyLabel->setTextColor(ui::Color::whiteColor());
    ui_EmptyLabel->setTextAlignment(ui::TextAlignment::Center);
    ui_BaseView->addSubview(ui_EmptyLabel);
}

// ---- base view, top bar and gestures

void CameraRollController::subSetOpeControll1() {
    // The black base view fills the screen and carries the three gestures added below.
    auto base = std::make_shared<ui::ImageView>(view()->bounds());
    base->setIdentifier("ui_BaseView");
    base->setBackgroundColor(ui::Color::black());
    ui_BaseView = base;
    view()->addSubview(ui_BaseView);
    subSetTopBar();
    ui_BaseView->setUserInteractionEnabled(true);
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap_->tapsRequired = 2;
    singleTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tapSingleTap();
    });
    // A single tap waits for the double tap to fail, so a double tap never toggles the bars; the
    // double tap has no action of its own here.
    singleTap_->requireToFail(doubleTap_);
    pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->tapPan(static_cast<ui::PanGestureRecognizer&>(r));
    });
    ui_BaseView->addGestureRecognizer(doubleTap_);
    ui_BaseView->addGestureRecognizer(singleTap_);
    ui_BaseView->addGestureRecognizer(pan_);
}

void CameraRollController::subSetTopBar() {
    // The bar is made once; later calls only refit its frame and re-add it when it is not already
    // in the view.
    if (!ui_TopBar) {
        ui_TopBar = std::make_shared<ui::Toolbar>();
        ui_TopBar->setIdentifier("ui_TopBar");
    }
    const ui::Rect base = ui_BaseView ? ui_BaseView->bounds() : view()->bounds();
    const ui::Rect frame = topBarFrame(base, Safe_Area.safeAreaiPhoneXCheck(), Safe_Area.f_SafeAreaPortrait_Top);
    ui_TopBar->setFrame(Safe_Area.safeAreaSetTop(frame, view()->bounds()));
    if (ui_TopBar->superview() != view()) view()->addSubview(ui_TopBar);
    subSetTopBarSub();
}

std::string CameraRollController::subGetAssetCreateDate(const photos::Asset& asset) const {
    // A default TimePoint means the date is unknown, and the title is then empty.
    if (asset.creationDate == photos::TimePoint{}) return {};
    // Date and time, three spaces apart.
    return common::subGetEditDateTime3D(asset.creationDate) + "   " + common::subGetEditDateTime3T(asset.creationDate);
}

void CameraRollController::subSetTopBarSub() {
    if (!ui_TopBar) return;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    // All buttons are rebuilt on every call, each holding the controller weakly.
    auto done = std::make_shared<ui::BarButton>(ui::SystemItem::Done, app::localized("CameraRoll_Done"));
    done->setIdentifier("actBtnBack");
    done->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->actBtnBack();
    });
    const bool hasAsset = i_CurrentPage >= 0 && i_CurrentPage < static_cast<int>(t_AssetArray.size());
    // With no asset on screen the bar holds only Done, left-aligned by the flexible space.
    if (!hasAsset) {
        ui_TopBar->setItems({ui::BarItem::item(done), ui::BarItem::flexibleSpace()});
        return;
    }
    const photos::Asset& asset = t_AssetArray[i_CurrentPage];
    // One line in line with the buttons (the bar puts its items below the status bar itself); on
    // a bar too short for the whole date it shrinks a little, then ends in an ellipsis.
    auto title = std::make_shared<ui::Label>();
    title->setIdentifier("topBarTitle");
    title->setFont(ui::Font::bold(13));
    title->setText(subGetAssetCreateDate(asset));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(ui::Color::clear());
    title->adjustsFontSizeToFitWidth = true;
    title->minimumScaleFactor = kTitleMinimumScale;
    title->sizeToFit();

    auto trash = std::make_shared<ui::BarButton>(ui::SystemItem::Trash);
    trash->setIdentifier("actBtnDelete");
    trash->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->actBtnDelete();
    });
    std::vector<ui::BarItem> items{ui::BarItem::item(done), ui::BarItem::flexibleSpace(), ui::BarItem::title(title),
                                   ui::BarItem::flexibleSpace()};
    // Photos get the action button; videos get only Done, the date and the trash, which always
    // sits 25 points after the button before it.
    if (asset.mediaType != photos::MediaType::Video) {
        actionButton = std::make_shared<ui::BarButton>(ui::SystemItem::Action);
        actionButton->setIdentifier("actBtnAction");
        actionButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
            if (auto self = weak.lock()) self->actBtnAction();
        });
        items.push_back(ui::BarItem::item(actionButton));
    }
    items.push_back(ui::BarItem::fixedSpace(25));
    items.push_back(ui::BarItem::item(trash));
    ui_TopBar->setItems(std::move(items));
}

// Any alpha below 1, as while fading, counts as hidden.
bool CameraRollController::barsShown() const { return ui_TopBar && ui_TopBar->alpha() == 1.0; }

void CameraRollController::setBarsShown(bool shown) {
    // Hidden bars turn every background black; shown bars bring back shownBackground.
    const ui::Color background = shown ? shownBackground() : ui::Color::black();
    ui::animate(0.3, [&] {
        if (ui_TopBar) ui_TopBar->setAlpha(shown ? 1.0 : 0.0);
        if (ui_BaseView) ui_BaseView->setBackgroundColor(background);
        if (ui_ImageScrollView) ui_ImageScrollView->setBackgroundColor(background);
        view()->setBackgroundColor(background);
    });
}

void CameraRollController::tapSingleTap() { setBarsShown(!barsShown()); }

void CameraRollController::tapPan(ui::PanGestureRecognizer& recognizer) {
    if (!ui_BaseView) return;
    // The page may be null when the list is empty or the index is out of range; every use below
    // checks it.
    const auto page = pageAt(i_CurrentPage);
    const ui::Point c = ui_BaseView->center();
    switch (recognizer.state()) {
        case ui::GestureState::Began:
            // The base view's centre at the start is the point the drag is measured from and
            // returned to; the lowered minimum zoom lets the page shrink as it is dragged.
            c_DragCenter = c;
            if (page) page->setMinimumZoomScale(kDragMinimumZoom);
            return;
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled: {
            // A cancelled drag puts everything back like a short one.
            if (recognizer.state() == ui::GestureState::Ended && dragCloses(c, c_DragCenter)) {
                // The base view is hidden before closing, so it does not jump back first.
                ui_BaseView->setAlpha(0);
                actBtnBack();
                return;
            }
            ui_BaseView->setAlpha(1);
            ui_BaseView->setCenter(c_DragCenter);
            if (page) {
                page->setMinimumZoomScale(1);
                page->setZoomScale(1);
            }
            // The bar hidden during the drag comes back only if it was shown.
            if (barsShown()) ui_TopBar->setHidden(false);
            return;
        }
        default: break;
    }
    // The translation read here is only the movement since the last callback, because it is reset
    // to zero at the end.
    const DragFeedback f = dragFeedback(c, c_DragCenter, recognizer.translationInView(view().get()));
    if (f.move) {
        ui_BaseView->setCenter(f.center);
        if (f.setAlpha) ui_BaseView->setAlpha(f.alpha);
        if (page) page->setZoomScale(f.zoomScale);
        if (barsShown()) ui_TopBar->setHidden(true);
    }
    recognizer.setTranslation({0, 0}, view().get());
}

// ---- closing and the application

void CameraRollController::actBtnBack() {
    // Called by Done, a closing drag, a library change that left no shown asset and entering the
    // background; it drops the timer, the player observer and the player, and cancels pending
    // requests before dismissing.
    orientationTimer_ = core::Timer();
    // The presenter takes the browser down, and a player in front of it first.
    playerEndObserver_ = core::ObserverToken();
    c_AvPlayerController.reset();
    pageRequests_.clear();
    movieRequest_.cancel();
    if (auto presenter = presentingViewController()) presenter->dismiss(true);
}

void CameraRollController::applicationDidEnterBackgroundNotification() {
    // Only a presented browser closes.
    if (presentingViewController()) actBtnBack();
}

void CameraRollController::viewWillTransitionToSize(ui::Size size) {
    // Before and after bracket the bounds change, so the pages are laid out again for the new
    // size.
    subOrientationBefore();
    // The screen keeps its centre: a turned one is drawn turned about it.
    const ui::Point centre = view()->center();
    view()->setBounds({0, 0, size.width, size.height});
    view()->setCenter(centre);
    subOrientationAfter();
}

void CameraRollController::followDeviceOrientation() {
    const long held = services_.deviceOrientation();
    // orientationAccepted decides from the held orientation and the current one; a rejected one
    // changes nothing.
    if (!camera::orientationAccepted(held, interfaceOrientation_)) return;
    // An open menu keeps the screen as it stands until it closes, and so does a screen coming or going.
    ui::Window* w = window();
    if (!w || w->alerts().hasAlert() || isBeingPresentedOrDismissed()) return;
    // Stored before interfaceTurn reads it for the rotation and the turned size.
    interfaceOrientation_ = static_cast<int>(held);
    const InterfaceTurn turn = interfaceTurn(interfaceOrientation_, w->screenSize());
    view()->setRotation(turn.rotation);
    viewWillTransitionToSize(turn.size);
    // The player in front turns with it.
    if (auto shown = presentedViewController()) shown->view()->setTurnedFrame(w->screenBounds(), turn.rotation);
}

}  // namespace screens
