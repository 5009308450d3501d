#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/camera/views/CameraRollScreen.h"
#include "app/screens/CameraRollServices.h"
#include "app/shared/safeArea.h"
#include "platform/core/notification_center.h"
#include "platform/photos/image_request.h"
#include "platform/photos/live_fetch.h"
#include "platform/photos/types.h"
#include "platform/ui/alert.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/toolbar.h"

namespace screens {

class CameraRollScrollView;
class videoPlayerController;

// The library browser: one asset per page, oldest first, opening on the newest; zoom, a top bar
// that hides, drag down to close, share, delete and movie playback. It follows the library while
// it is open.
class CameraRollController : public camera::CameraRollScreen {
public:
    explicit CameraRollController(CameraRollServices services);
    ~CameraRollController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override;
    // The screen turns to `size`: every page is built anew at scale 1.
    void viewWillTransitionToSize(ui::Size size);
    // Turns the screen to how the device is held, when that is one of its four orientations.
    void followDeviceOrientation();
    // The orientation the screen is drawn in (1 portrait, 2 upside down, 3 and 4 landscape).
    int interfaceOrientation() const { return interfaceOrientation_; }

    // ---- fetching, pager and pages
    void subPHAsset();
    void subSetOpeControll1();
    void subSetTopBar();
    void subSetTopBarSub();
    std::string subGetAssetCreateDate(const photos::Asset& asset) const;
    void subSetScrollControll(int count);
    void subPageImageSet(int index);
    void updateImageViewWithAsset3(int index, const photos::Asset& asset,
                                   const std::shared_ptr<ui::ImageView>& imageView,
                                   const std::shared_ptr<CameraRollScrollView>& page);
    void subPageImageSet2(int index, const photos::Asset& asset, const std::shared_ptr<ui::ImageView>& imageView,
                          const std::shared_ptr<CameraRollScrollView>& page, const ui::Image& image);
    void subPageImageDelete(int index);
    void subOrientationBefore();
    void subOrientationAfter();
    void scrollViewDidScroll();

    // ---- gestures and closing
    void tapSingleTap();
    void tapPan(ui::PanGestureRecognizer& recognizer);
    void actBtnBack();
    void applicationDidEnterBackgroundNotification();
    // A committed change of the library that touches the list.
    void photoLibraryDidChange(const photos::FetchResultChangeDetails& details);

    // ---- actions
    void actBtnAction();
    void subAirDropPhotoSub3(const std::filesystem::path& file);
    void subAirDropPhotoNonMsg();
    void actBtnDelete();
    void subAssetDelete();
    void subAssetDeleteSub(const std::string& deletedId);
    void subAssetDeleteNonMsg();
    void actBtnPlay();
    void subMoviePlay(const photos::Asset& asset);
    void subMoviePlaySub3(const std::filesystem::path& movie);
    void playerItemDidReachEnd();

    // ---- review prompt and events
    void subReviewRequestDisp();
    void subReviewRequestBefore();
    void subReviewRequest();
    // The store page the prompt's "Rate" asked for could not be opened.
    void subReviewPageNonMsg();
    void subAnalyticsPreviewDisp();
    void subAnalyticsNeeds(bool yes);

    // ---- state, readable by tests
    const std::vector<photos::Asset>& assets() const { return t_AssetArray; }
    const std::vector<int>& dispArray() const { return t_DispArray; }
    int currentPage() const { return i_CurrentPage; }
    const std::shared_ptr<ui::View>& baseView() const { return ui_BaseView; }
    const std::shared_ptr<ui::ScrollView>& pager() const { return ui_ImageScrollView; }
    const std::shared_ptr<ui::Toolbar>& topBar() const { return ui_TopBar; }
    std::shared_ptr<CameraRollScrollView> pageAt(int index) const;
    // Pages in the pager now.
    int builtPageCount() const;
    bool deleteRunning() const { return b_DeleteProcFlg.load(); }
    const std::shared_ptr<videoPlayerController>& player() const { return c_AvPlayerController; }
    // The empty-library notice, when the list is empty.
    const std::shared_ptr<ui::Label>& emptyLabel() const { return ui_EmptyLabel; }

private:
    struct PageRequest {
        std::string assetId;
        std::weak_ptr<CameraRollScrollView> page;
        photos::ImageRequest request;
    };

    std::shared_ptr<CameraRollController> selfPointer();
    // Replaces the list and rebuilds around `current` (an index of the new list).
    void rebuildAround(int current);
    // The asset on page `old` is gone: show the older neighbour, or close from the first page.
    void afterCurrentRemoved(int old);
    void showEmptyState();
    // Alerts of a browser that has left the window have nowhere to go and are dropped.
    void showAlert(ui::Alert alert);
    void setBarsShown(bool shown);
    bool barsShown() const;
    ui::Color shownBackground() const;

    CameraRollServices services_;

    std::shared_ptr<ui::View> ui_BaseView;
    std::shared_ptr<ui::ScrollView> ui_ImageScrollView;
    std::shared_ptr<ui::Toolbar> ui_TopBar;
    std::shared_ptr<ui::BarButton> actionButton;
    std::shared_ptr<ui::Label> ui_EmptyLabel;
    std::shared_ptr<videoPlayerController> c_AvPlayerController;
    std::vector<photos::Asset> t_AssetArray;
    std::vector<int> t_DispArray;
    bool b_InitFlg = false;
    int i_CurrentPage = 0;
    ui::Rect c_OrgBounds;
    ui::Rect c_ExtBounds;
    std::atomic<bool> b_DeleteProcFlg{false};
    ui::Point c_DragCenter;
    safeArea Safe_Area;

    // Requests of the built pages, by index; a new pager starts a new generation.
    std::map<int, PageRequest> pageRequests_;
    unsigned pageGeneration_ = 0;
    std::unique_ptr<photos::LiveFetch> fetch_;
    photos::ImageRequest movieRequest_;
    core::ObserverToken backgroundObserver_;
    core::ObserverToken foregroundObserver_;
    core::ObserverToken playerEndObserver_;
    core::Timer orientationTimer_;
    int interfaceOrientation_ = 1;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<ui::TapGestureRecognizer> singleTap_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
};

}  // namespace screens
