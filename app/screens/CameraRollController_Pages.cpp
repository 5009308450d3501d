// The pager and its pages: at most the current page and its two neighbours are built, and every
// picture request belongs to its page, asset and pager generation.
#include "app/screens/CameraRollController.h"
#include "app/screens/CameraRollLayout.h"
#include "app/screens/CameraRollScrollView.h"
#include "platform/photos/image_request.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace screens {

namespace {

// The square bound, in pixels, that each page's picture is asked for; with aspect fit the
// delivered picture fits inside it.
constexpr int kPageTargetPixels = 2000;
constexpr double kPlayButtonSize = 90;

}  // namespace

// Page tags are the index plus one, so page 0 carries tag 1. The first subview with the matching
// tag is returned, or null when none has it or it is not a CameraRollScrollView.
std::shared_ptr<CameraRollScrollView> CameraRollController::pageAt(int index) const {
    if (!ui_ImageScrollView) return nullptr;
    for (const auto& v : ui_ImageScrollView->subviews()) {
        if (v->tag() == index + 1) return std::dynamic_pointer_cast<CameraRollScrollView>(v);
    }
    return nullptr;
}

int CameraRollController::builtPageCount() const {
    // Counts every subview of the pager, not only the ones tagged as pages.
    return ui_ImageScrollView ? static_cast<int>(ui_ImageScrollView->subviews().size()) : 0;
}

void CameraRollController::subSetScrollControll(int count) {
    // Dropping the slots and bumping the generation first makes any delivery still pending for the
    // old pager's pages fail the check in the request callback.
    pageRequests_.clear();
    ++pageGeneration_;
    ui_ImageScrollView = std::make_shared<ui::ScrollView>();
    ui_ImageScrollView->setIdentifier("ui_ImageScrollView");
    c_OrgBounds = ui_BaseView->bounds();
    c_ExtBounds = pagerFrame(c_OrgBounds);
    ui_ImageScrollView->setFrame(c_ExtBounds);
    ui_ImageScrollView->setContentSize(
        {pagerContentWidth(c_OrgBounds, count, Safe_Area.safeAreaiPhoneXCheck()), c_ExtBounds.height()});
    ui_ImageScrollView->pagingEnabled = true;
    ui_ImageScrollView->showsHorizontalScrollIndicator = false;
    ui_ImageScrollView->showsVerticalScrollIndicator = false;
    ui_ImageScrollView->setBackgroundColor(barsShown() ? shownBackground() : ui::Color::black());
    ui_BaseView->addSubview(ui_ImageScrollView);
    // The built flags are reset to zero for the new count before any page is built, because
    // subPageImageSet reads them.
    t_DispArray.assign(static_cast<std::size_t>(count), 0);
    // The current page goes first, then its neighbours; an out-of-range neighbour on the first or
    // last page is skipped by subPageImageSet.
    subPageImageSet(i_CurrentPage);
    subPageImageSet(i_CurrentPage - 1);
    subPageImageSet(i_CurrentPage + 1);
    // For example, page 3 with a pager 390 wide starts at offset 1170. The scroll handler is set
    // only afterwards, so this jump does not run scrollViewDidScroll.
    ui_ImageScrollView->setContentOffset({c_ExtBounds.width() * i_CurrentPage, 0});
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    ui_ImageScrollView->onScroll = [weak](ui::ScrollView&) {
        if (auto self = weak.lock()) self->scrollViewDidScroll();
    };
}

void CameraRollController::subPageImageSet(int index) {
    // Besides the range check, this relies on t_DispArray having one entry per asset, as
    // subSetScrollControll sets it up.
    if (index < 0 || index >= static_cast<int>(t_AssetArray.size()) || t_DispArray[index] == 1) return;
    const photos::Asset& asset = t_AssetArray[index];
    auto page = std::make_shared<CameraRollScrollView>(pageFrame(c_OrgBounds, index));
    page->setTag(index + 1);
    page->setIdentifier("page" + std::to_string(index));
    page->in_MediaVideo = asset.mediaType == photos::MediaType::Video;
    page->setMinimumZoomScale(1);
    // Video pages stay at scale 1 and cannot be zoomed.
    page->setMaximumZoomScale(page->in_MediaVideo ? 1 : kPhotoMaximumZoom);
    page->setZoomScale(1);
    ui_ImageScrollView->addSubview(page);
    // Built as soon as it is in the pager, so that asking again makes no second page for the index.
    t_DispArray[index] = 1;
    auto imageView = std::make_shared<ui::ImageView>();
    updateImageViewWithAsset3(index, asset, imageView, page);
}

void CameraRollController::updateImageViewWithAsset3(int index, const photos::Asset& asset,
                                                     const std::shared_ptr<ui::ImageView>& imageView,
                                                     const std::shared_ptr<CameraRollScrollView>& page) {
    if (!services_.imageManager) return;
    const std::weak_ptr<CameraRollController> weak = selfPointer();
    const std::weak_ptr<CameraRollScrollView> weakPage = page;
    const unsigned generation = pageGeneration_;
    // Each index holds one slot, so a new request for the same index replaces the earlier one.
    PageRequest& slot = pageRequests_[index];
    slot.assetId = asset.localIdentifier;
    slot.page = page;
    slot.request = services_.imageManager->requestImage(
        asset, photos::PixelSize{kPageTargetPixels, kPageTargetPixels}, photos::ContentMode::AspectFit,
        photos::DeliveryMode::Opportunistic,
        [weak, weakPage, imageView, index, generation, asset](const photos::ImageDelivery& delivery) {
            const auto self = weak.lock();
            const auto target = weakPage.lock();
            // Deliveries are dropped once the controller or page is gone, when they carry no
            // picture, or when they come from an earlier pager.
            if (!self || !target || !delivery.result || generation != self->pageGeneration_) return;
            const auto it = self->pageRequests_.find(index);
            // The slot may have been erased by subPageImageDelete or taken by a newer page for
            // this index. Either way, the picture is not for this page.
            if (it == self->pageRequests_.end() || it->second.page.lock() != target ||
                delivery.assetId != asset.localIdentifier) {
                return;
            }
            self->subPageImageSet2(index, asset, imageView, target, ui::Image::fromMedia(delivery.result->image));
        });
}

void CameraRollController::subPageImageSet2(int, const photos::Asset&, const std::shared_ptr<ui::ImageView>& imageView,
                                            const std::shared_ptr<CameraRollScrollView>& page, const ui::Image& image) {
    const ui::Size screen = view()->bounds().size;
    const ui::Size size = pageImageSize(screen, image.size());
    imageView->setImage(image);
    // The picture is swapped on every delivery, but the frame, the play button and the layout are
    // set only on the first one.
    if (imageView->superview().get() == page.get()) {
        // A later, better picture of the same page: keep the zoom the user chose.
        return;
    }
    imageView->setFrame({0, 0, size.width, size.height});
    imageView->setContentMode(ui::ContentMode::AspectFill);
    imageView->setClipsToBounds(true);
    imageView->setIdentifier("pageImage");
    page->addSubview(imageView);
    if (page->in_MediaVideo) {
        const ui::Size p = page->bounds().size;
        // The button is centred in the page: a page 390 wide gives x = (390 − 90) / 2 = 150.
        auto play = std::make_shared<ui::Button>(ui::Rect{(p.width - kPlayButtonSize) / 2,
                                                          (p.height - kPlayButtonSize) / 2, kPlayButtonSize,
                                                          kPlayButtonSize});
        play->setIdentifier("actBtnPlay");
        play->setBackgroundImage(ui::imageNamed("TarvoPlay02.png"));
        const std::weak_ptr<CameraRollController> weak = selfPointer();
        play->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
            if (auto self = weak.lock()) self->actBtnPlay();
        });
        page->addSubview(play);
    }
    // The content size follows the fitted picture size, so zooming works on the picture's own
    // extent.
    page->setContentSize(size);
    page->outSetLayout();
}

void CameraRollController::subPageImageDelete(int index) {
    if (index < 0 || index >= static_cast<int>(t_DispArray.size())) return;
    const int was = t_DispArray[index];
    // The flag and the request are cleared even for a page that was never built. The erased slot
    // makes any late delivery for this index return early.
    t_DispArray[index] = 0;
    pageRequests_.erase(index);
    if (was != 1) return;
    if (auto page = pageAt(index)) page->removeFromSuperview();
}

void CameraRollController::subOrientationBefore() {
    // Detaching the handler keeps the pager from changing the current page or building and
    // removing pages while the size changes. subSetScrollControll attaches a new handler.
    if (ui_ImageScrollView) ui_ImageScrollView->onScroll = nullptr;
}

void CameraRollController::subOrientationAfter() {
    if (!ui_BaseView) return;
    ui_BaseView->setFrame(view()->bounds());
    subSetTopBar();
    // The old pager is removed before a new one is built around the same current page.
    if (ui_ImageScrollView) ui_ImageScrollView->removeFromSuperview();
    subSetScrollControll(static_cast<int>(t_AssetArray.size()));
}

void CameraRollController::scrollViewDidScroll() {
    const int p = pageForOffset(ui_ImageScrollView->contentOffset().x, view()->bounds().width());
    if (p == i_CurrentPage || p < 0 || p >= static_cast<int>(t_AssetArray.size())) return;
    // The page and both neighbours: after a one-page move one of them is the old current page.
    subPageImageSet(p);
    // The direction is compared with the old current page, which is why i_CurrentPage changes only
    // at the end. Moving from 4 to 5 builds 5, 6 and 4, and any of these already built are
    // skipped.
    subPageImageSet(p > i_CurrentPage ? p + 1 : p - 1);
    subPageImageSet(p > i_CurrentPage ? p - 1 : p + 1);
    // Every page but the new one and its neighbours goes, also after a jump of several pages.
    std::vector<int> far;
    // Indices are gathered first and removed after the walk over the pager's subviews. A jump from
    // 2 to 7 removes 1, 2 and 3. A subview with tag 0 gives −1, which subPageImageDelete ignores.
    for (const auto& v : ui_ImageScrollView->subviews()) {
        const int index = v->tag() - 1;
        if (index < p - 1 || index > p + 1) far.push_back(index);
    }
    for (int index : far) subPageImageDelete(index);
    i_CurrentPage = p;
    subSetTopBarSub();
}

}  // namespace screens
