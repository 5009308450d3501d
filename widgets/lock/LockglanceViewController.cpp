/*
 * Shows the widget's view centred in the controller's root view and makes a tap on it call the
 * callback given at construction.
 */
#include "widgets/lock/LockglanceViewController.h"

#include "platform/ui/gesture.h"

LockglanceViewController::LockglanceViewController(Lockglance widget, std::function<void()> openApplication)
    : widget_(std::move(widget)), openApplication_(std::move(openApplication)) {}

void LockglanceViewController::loadView() {
    ui::ViewController::loadView();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::clear());
    // The view is built from the provider's placeholder entry with a default context.
    auto content = widget_.content(widget_.provider.placeholder({}), WidgetFamily::AccessoryCircular);
    const ui::Size size = root->bounds().size;
    const ui::Size own = content->bounds().size;
    // Centres the content; a 100-point root and a 60-point circle give an origin of (20, 20).
    content->setFrame({(size.width - own.width) / 2, (size.height - own.height) / 2, own.width, own.height});
    // The recogniser holds its own copy of the callback, and an empty callback makes a tap do
    // nothing.
    content->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([open = openApplication_](ui::GestureRecognizer&) {
        if (open) open();
    }));
    root->addSubview(content);
}
