#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace camera {

class ResolutionSelectView;

// Who hears the list's choice. An empty member does not answer: a line tap then does nothing.
struct ResolutionSelectViewDelegate {
    std::function<void(ResolutionSelectView& list, int resoIdx)> resoSelect;
};

// The resolution list: one line per row text, hanging from an anchor point, the current row
// framed. It knows nothing of cameras. A tap outside the lines closes it without a choice. Set the
// inputs and the delegate, then outInitProc().
class ResolutionSelectView : public ui::View {
public:
    static constexpr double kListWidth = 250;

    explicit ResolutionSelectView(ui::Rect frame);
    std::string className() const override { return "ResolutionSelectView"; }

    ResolutionSelectViewDelegate delegate;
    // Its origin is the list's top-left corner; the size is not used.
    ui::Rect in_ResoScrollViewRect;
    std::vector<std::string> in_ResoArray;
    int in_NowResoIdx = 0;
    std::shared_ptr<ui::ScrollView> ui_ResoScrollView;

    void outInitProc();
    void actBaseView();
    void actViewReso(ui::GestureRecognizer& recognizer);

private:
    void subSetOpeControll1();
    void subSetResoView();
};

}  // namespace camera
