/*
 * Builds the resolution list. outInitProc makes the whole view a closing tap target, then sizes a
 * panel to the number of row texts and hangs it from the anchor's origin, one tappable row per
 * text. A row tap passes that row's index, the current one included, to the delegate; the list
 * does not remove itself.
 */
#include "app/camera/views/ResolutionSelectView.h"

#include "app/camera/views/SelectList.h"
#include "platform/ui/label.h"

namespace camera {

ResolutionSelectView::ResolutionSelectView(ui::Rect frame) : ui::View(frame) {}

void ResolutionSelectView::outInitProc() { subSetOpeControll1(); }

void ResolutionSelectView::subSetOpeControll1() {
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { actBaseView(); }));
    subSetResoView();
}

void ResolutionSelectView::subSetResoView() {
    const double n = static_cast<double>(in_ResoArray.size());
    const ui::Point origin = in_ResoScrollViewRect.origin;
    // The panel is n rows of 45 points plus 4 of padding, so three rows give 139 points of panel
    // and 135 of content. An empty array leaves a 4-point panel with no rows.
    ui_ResoScrollView = makeSelectListPanel({origin.x, origin.y, kListWidth, n * kSelectRowPitch + 4}, "ui_ResoScrollView");
    ui_ResoScrollView->setContentSize({kListWidth, n * kSelectRowPitch});
    addSubview(ui_ResoScrollView);
    for (std::size_t i = 0; i < in_ResoArray.size(); ++i) {
        const int row = static_cast<int>(i);
        // Row i starts at y = 2 + 45·i and is 44 tall, leaving a one-point gap; its tag is its
        // index in in_ResoArray.
        ui_ResoScrollView->addSubview(makeSelectListRow({3, 2 + kSelectRowPitch * row, 245, kSelectRowHeight}, in_ResoArray[i],
                                                        row, row == in_NowResoIdx, "resolutionRow",
                                                        [this](ui::GestureRecognizer& r) { actViewReso(r); }));
    }
}

void ResolutionSelectView::actBaseView() { removeFromSuperview(); }

void ResolutionSelectView::actViewReso(ui::GestureRecognizer& recognizer) {
    const auto line = recognizer.view();
    if (line && delegate.resoSelect) delegate.resoSelect(*this, line->tag());
}

}  // namespace camera
