#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace camera {

class SelfTimerSelectView;

// Who hears the chooser's choice. An empty member does not answer: a row tap then does nothing.
struct SelfTimerSelectViewDelegate {
    std::function<void(SelfTimerSelectView& chooser, int selfIdx)> selftimerSelect;
};

// The self-timer chooser: off, 3 s and 10 s under an anchor point, the stored choice framed. A
// tap outside the list closes it without a choice. Set the inputs and the delegate, then
// outInitProc().
class SelfTimerSelectView : public ui::View {
public:
    explicit SelfTimerSelectView(ui::Rect frame);
    std::string className() const override { return "SelfTimerSelectView"; }

    SelfTimerSelectViewDelegate delegate;
    // Its origin is the top-right corner of the list.
    ui::Rect in_SelfScrollViewRect;
    std::shared_ptr<ui::ScrollView> ui_SelfScrollView;

    void outInitProc();
    void actBaseView();
    void actViewSelfTimer(ui::GestureRecognizer& recognizer);

private:
    void subSetOpeControll1();
    void subSetResoView();
};

}  // namespace camera
