#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace camera {

class PositionChangeView;

// Who hears the chooser's choice. An empty member does not answer: the choice is then ignored.
struct PositionChangeViewDelegate {
    std::function<void(PositionChangeView& chooser, int posiIdx)> posiSelect;
};

// The mode chooser: a small dark panel with a video (0) and a photo (1) choice over the camera
// screen. The current mode is shown dimmed and does nothing; a tap outside the panel closes it.
// Set the inputs and the delegate, then outInitProc().
class PositionChangeView : public ui::View {
public:
    explicit PositionChangeView(ui::Rect frame);
    std::string className() const override { return "PositionChangeView"; }

    std::shared_ptr<ui::ScrollView> ui_PosiScrollView;
    PositionChangeViewDelegate delegate;
    int in_NowPosiIdx = 0;
    int in_Device = 0;
    std::string in_VideoShutterImg;
    std::string in_PhotoShutterImg;

    void outInitProc();

    // The recognisers' targets.
    void actBaseView();
    void actScrollView();
    void actViewPosi(ui::GestureRecognizer& recognizer);

private:
    void subSetOpeControll1();
    void subSetResoView();
};

}  // namespace camera
