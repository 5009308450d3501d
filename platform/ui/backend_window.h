#pragma once

#include <memory>
#include <string>

#include "platform/ui/backend.h"
#include "platform/ui/compositor.h"
#include "platform/ui/display.h"
#include "platform/ui/wheel_pinch.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

namespace ui {

// How the window sits on the desktop: the launchers float above other windows without a frame.
struct WindowStyle {
    bool alwaysOnTop = false;
    bool borderless = false;
};

// An SDL2 window of the screen's size in points times its scale, or at a smaller scale where the
// display's work area cannot hold the whole screen at that one (the window's scale is then set to
// the one it is shown at, and mouse positions map back to points by it). Mouse and touch become touches,
// the mouse wheel a pinch around the pointer; the volume keys, + / - and the arrow keys go to
// callbacks; hiding, minimising or closing the window is leaving the application (resign, then
// background) and showing it again coming back, while the input focus alone changes no state;
// closing the window ends the run. Events are pumped, and what changed of the view tree drawn, uploaded to a streaming
// texture and shown, from the run loop's idle hook about 60 times a second.
class WindowBackend final : public Backend {
public:
    // Nothing (and `error` says why) when no display can be opened (see Display) or the window
    // cannot be set up.
    static std::unique_ptr<WindowBackend> open(Window& window, core::RunLoop& loop, BackendCallbacks callbacks,
                                               const std::string& title, std::string& error,
                                               WindowStyle style = {});
    // The window alone, drawing nothing until startDrawing: a program shows its window at once and
    // sets its screens up before the first frame is drawn.
    static std::unique_ptr<WindowBackend> openWindow(Window& window, core::RunLoop& loop, BackendCallbacks callbacks,
                                                     const std::string& title, std::string& error,
                                                     WindowStyle style = {});
    // Makes the renderer and draws from the run loop from now on; false (and `error` says why)
    // when it cannot.
    bool startDrawing(std::string& error);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    Window& window() override { return window_; }
    core::RunLoop& loop() override { return loop_; }
    // Draws and shows the current tree, then reads the shown pixels back.
    media::Image snapshot() override;
    void runUntilQuit() override;

    // Brings the window to the front, out of a minimised state, and asks for the input focus.
    void raise();

    // One turn: handle waiting events, draw and show a frame.
    void pumpAndPresent();

private:
    // The window manager's frame around the window, in pixels.
    struct Borders {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        bool operator==(const Borders&) const = default;
    };

    WindowBackend(Window& window, core::RunLoop& loop, BackendCallbacks callbacks);
    // Sets the window's scale, up to `asked`, and pixel size so that the window in its frame fits
    // the work area `usable`.
    void fitInto(const SDL_Rect& usable, const Borders& frame, double asked);
    // Where the window's inside goes so that the window in its frame is centred in `usable`.
    int windowX(const SDL_Rect& usable, const Borders& frame) const;
    int windowY(const SDL_Rect& usable, const Borders& frame) const;
    void handle(const SDL_Event& event);
    void leave();
    void present();

    Window& window_;
    core::RunLoop& loop_;
    BackendCallbacks callbacks_;
    // Closed after the window.
    std::unique_ptr<Display> display_;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Compositor compositor_;
    bool exposed_ = true;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    WheelPinch wheelPinch_{window_, loop_};
    bool mouseDown_ = false;
    // Drawn on the desktop at least once.
    bool onScreen_ = false;
    // Hidden, minimised or closed: away from the user, in the background.
    bool away_ = false;
};

}  // namespace ui
