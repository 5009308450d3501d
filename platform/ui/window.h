#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/view.h"

namespace ui {

class Control;
class GestureRecognizer;
class ViewController;
enum class Key;

// The screen: its size in points and scale, the root view controller with what it presents, the
// alerts, and the touch dispatcher. Backends (SDL window, headless runner) feed touches in window
// points and draw it with ui::renderWindow().
//
// The first Window made becomes Window::main() until it is destroyed.
class Window {
public:
    Window(Size screenSize, double scale);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static Window* main();

    Size screenSize() const { return size_; }
    Rect screenBounds() const { return {0, 0, size_.width, size_.height}; }
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }

    // Holds the controllers' views and the alerts (in that order).
    View& rootView() { return *root_; }
    const View& rootView() const { return *root_; }
    std::shared_ptr<View> rootViewPointer() const { return root_; }

    // Loads it, sizes its view to the screen, and runs its appearance (WillAppear, DidAppear).
    void setRootViewController(std::shared_ptr<ViewController> vc);
    std::shared_ptr<ViewController> rootViewController() const { return rootVC_; }
    // The controller in front: the end of the presented chain.
    std::shared_ptr<ViewController> topViewController() const;

    // A screen of the system in front of the application (its page of the system settings):
    // above the controllers and the alerts, which come and wait below it until it goes. Loads it,
    // sizes it to the screen and runs its appearance; null takes the one shown away.
    void setSystemViewController(std::shared_ptr<ViewController> vc);
    std::shared_ptr<ViewController> systemViewController() const { return systemVC_; }

    AlertPresenter& alerts() { return *alerts_; }

    // ---- status bar, drawn over the screen in front unless it prefers it hidden. A window whose
    // bar is 0 high has none (a launcher's).
    double statusBarHeight() const { return statusBarHeight_; }
    void setStatusBarHeight(double h) { statusBarHeight_ = h; }
    // What of the top a screen keeps clear of when it hides the status bar: the notch stays where
    // it is. 0 unless set.
    double safeAreaTop() const { return safeAreaTop_; }
    void setSafeAreaTop(double top) { safeAreaTop_ = top; }
    bool isStatusBarShown() const;
    StatusBarStyle statusBarStyle() const;
    // What the bar shows; the clock's time and the machine's battery unless replaced (tests).
    std::function<StatusBarContent()> statusBarContent = currentStatusBarContent;

    // ---- touches, in window points. A sequence starts with the first finger down: the hit
    // view's recognisers (and its ancestors', nearest first) or, when the hit view is an enabled
    // control, that control get every touch until the last finger is up.
    void touchBegan(int id, Point p);
    void touchMoved(int id, Point p);
    void touchEnded(int id, Point p);
    void touchesCancelled();
    // A touch sequence is under way (a finger or the mouse button is down).
    bool isTracking() const { return seq_.active; }
    std::shared_ptr<View> hitTest(Point p);
    // A mouse wheel over `p`: the innermost scroll view there that can move by (dx, dy) points.
    // False when none can (the wheel then pinches).
    // Then the screen in front may take it (unless an alert is up).
    bool scrollWheel(Point p, double dx, double dy);
    // A key for the screen in front (none while an alert is up); true when it took it.
    bool keyPressed(Key key);
    // Convenience for scripts: one finger down and up at p.
    void tap(Point p);
    // Two fingers around `center`, moving in `steps` from 50 points apart to 50 x scale apart.
    void pinch(Point center, double scale, int steps = 4);

private:
    friend class ViewController;
    double nowSeconds() const;
    // A presented controller's view: below `below` when given, else below the alerts.
    void insertControllerView(const std::shared_ptr<View>& v, const View* below);
    void endSequence();
    // Hands one phase of a touch to the sequence's control, to the recogniser that won the
    // sequence, or to every candidate until one recognises (the others then start over).
    void dispatchTouch(int id, Point p, void (Control::*toControl)(Point),
                       void (GestureRecognizer::*toRecognizer)(int, Point, double));

    Size size_;
    double scale_;
    double statusBarHeight_ = 20;
    double safeAreaTop_ = 0;
    std::shared_ptr<View> root_;
    std::shared_ptr<ViewController> rootVC_;
    std::shared_ptr<ViewController> systemVC_;
    std::unique_ptr<AlertPresenter> alerts_;

    struct Sequence {
        std::map<int, Point> touches;
        std::shared_ptr<Control> control;
        int controlTouch = -1;
        std::vector<std::shared_ptr<GestureRecognizer>> candidates;
        std::shared_ptr<GestureRecognizer> winner;
        bool active = false;
    } seq_;
};

}  // namespace ui
