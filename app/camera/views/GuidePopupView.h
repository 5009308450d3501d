#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace camera {

// A full-screen card with a picture, a message and an OK button that removes it. It takes every
// touch while it is up. Set the inputs, then outInitProc().
class GuidePopupView : public ui::View {
public:
    explicit GuidePopupView(ui::Rect frame);
    std::string className() const override { return "GuidePopupView"; }

    std::shared_ptr<ui::ImageView> ui_GuideImage;
    // Its owner; the guide sends it nothing.
    std::weak_ptr<ui::ViewController> delegate;
    std::string in_ImageName;
    std::string in_Msg;

    void outInitProc();
    void actBtnClose();

private:
    void subSetOpeControll1();
};

}  // namespace camera
