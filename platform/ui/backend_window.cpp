#include "platform/ui/backend_window.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/core/start_trace.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/wheel.h"
#include "platform/ui/window.h"
#include "platform/ui/window_fit.h"

namespace ui {
namespace {

constexpr double kFramePeriod = 1.0 / 60.0;
constexpr int kMouseTouch = 0;

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::open(Window& window, core::RunLoop& loop, BackendCallbacks callbacks,
                                                   const std::string& title, std::string& error,
                                                   WindowStyle style) {
    std::unique_ptr<WindowBackend> b = openWindow(window, loop, std::move(callbacks), title, error, style);
    if (b && !b->startDrawing(error)) return nullptr;
    return b;
}

std::unique_ptr<WindowBackend> WindowBackend::openWindow(Window& window, core::RunLoop& loop,
                                                         BackendCallbacks callbacks, const std::string& title,
                                                         std::string& error, WindowStyle style) {
    // The click that brings a window to the front acts too, as everywhere else on the desktop:
    // without this SDL drops a press that comes with the input focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The picture is composed in software and only copied to the window: drawn through GL it cost
    // loading a GL library and its driver before the window could open (about 0.2 s on two cores),
    // and a window first opened without GL was made again, away from where it was fitted. The
    // window's own surface is asked for too, or SDL would back it with a GL texture all the same.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<Display> display = Display::open(error);
    if (!display) return nullptr;
    std::unique_ptr<WindowBackend> b(new WindowBackend(window, loop, std::move(callbacks)));
    b->display_ = std::move(display);
    // The whole device stays on the screen: the window opens centred in the display's work area, at
    // a smaller scale where the asked one does not fit, and shrinks again once the window manager's
    // frame is known.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    const double asked = window.scale();
    Borders frame;
    b->fitInto(usable, frame, asked);
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (style.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (style.borderless) flags |= SDL_WINDOW_BORDERLESS;
    b->sdlWindow_ = SDL_CreateWindow(title.c_str(), b->windowX(usable, frame), b->windowY(usable, frame), b->pixelWidth_,
                                     b->pixelHeight_, flags);
    if (b->sdlWindow_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    // The frame comes with the window manager's answer to the mapping, already waiting.
    SDL_PumpEvents();
    if (usable.w > 0 &&
        SDL_GetWindowBordersSize(b->sdlWindow_, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
        frame != Borders{}) {
        b->fitInto(usable, frame, asked);
        SDL_SetWindowSize(b->sdlWindow_, b->pixelWidth_, b->pixelHeight_);
        SDL_SetWindowPosition(b->sdlWindow_, b->windowX(usable, frame), b->windowY(usable, frame));
    }
    return b;
}

void WindowBackend::fitInto(const SDL_Rect& usable, const Borders& frame, double asked) {
    const Size points = window_.screenSize();
    window_.setScale(fittingScale(points, asked,
                                  {usable.w - frame.left - frame.right, usable.h - frame.top - frame.bottom}));
    pixelWidth_ = static_cast<int>(std::lround(points.width * window_.scale()));
    pixelHeight_ = static_cast<int>(std::lround(points.height * window_.scale()));
}

int WindowBackend::windowX(const SDL_Rect& usable, const Borders& frame) const {
    if (usable.w <= 0) return SDL_WINDOWPOS_CENTERED;
    return usable.x + frame.left + (usable.w - frame.left - frame.right - pixelWidth_) / 2;
}

int WindowBackend::windowY(const SDL_Rect& usable, const Borders& frame) const {
    if (usable.h <= 0) return SDL_WINDOWPOS_CENTERED;
    return usable.y + frame.top + (usable.h - frame.top - frame.bottom - pixelHeight_) / 2;
}

bool WindowBackend::startDrawing(std::string& error) {
    if (texture_ != nullptr) return true;
    renderer_ = SDL_CreateRenderer(sdlWindow_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr) {
        // ARGB8888 is B, G, R, A in memory on little-endian machines: the layout of media::Image.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixelWidth_,
                                     pixelHeight_);
    }
    if (texture_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    loop_.setIdleHook([this] { pumpAndPresent(); }, kFramePeriod);
    return true;
}

WindowBackend::WindowBackend(Window& window, core::RunLoop& loop, BackendCallbacks callbacks)
    : window_(window), loop_(loop), callbacks_(std::move(callbacks)) {}

WindowBackend::~WindowBackend() {
    loop_.setIdleHook({}, kFramePeriod);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (sdlWindow_ != nullptr) SDL_DestroyWindow(sdlWindow_);
}

void WindowBackend::runUntilQuit() { loop_.run(); }

void WindowBackend::raise() {
    SDL_RestoreWindow(sdlWindow_);
    SDL_RaiseWindow(sdlWindow_);
}

void WindowBackend::pumpAndPresent() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
    present();
}

void WindowBackend::present() {
    const media::Image& picture = compositor_.update(window_);
    // Only what changed goes to the texture; an unchanged picture is not shown again unless the
    // desktop lost the window's pixels.
    for (const PixelRect& r : compositor_.changed()) {
        const SDL_Rect area{r.x, r.y, r.width, r.height};
        SDL_UpdateTexture(texture_, &area, picture.row(r.y) + static_cast<std::ptrdiff_t>(r.x) * 4, picture.stride());
    }
    if (compositor_.changed().empty() && !exposed_) return;
    exposed_ = false;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    core::StartTrace::process().markAfter("live picture drawn", "live picture presented");
}

media::Image WindowBackend::snapshot() {
    if (texture_ == nullptr) return {};
    present();
    // Read back what the renderer drew, so that a test sees the window's own pixels. The copy is
    // drawn once more because a presented back buffer may be undefined.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    media::Image shot = media::Image::create(pixelWidth_, pixelHeight_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.data(), shot.stride()) != 0) {
        return {};
    }
    SDL_RenderPresent(renderer_);
    return shot;
}

// Hidden, minimised or closed: the application resigns and goes to the background, once.
void WindowBackend::leave() {
    if (away_) return;
    away_ = true;
    if (callbacks_.appState) {
        callbacks_.appState(AppStateChange::Resign);
        callbacks_.appState(AppStateChange::Background);
    }
}

void WindowBackend::handle(const SDL_Event& event) {
    const double scale = window_.scale();
    const Size size = window_.screenSize();
    auto changeState = [this](AppStateChange c) {
        if (callbacks_.appState) callbacks_.appState(c);
    };
    switch (event.type) {
        case SDL_QUIT:
            // Closing leaves the application as hiding does, before it ends.
            leave();
            if (callbacks_.closed) {
                callbacks_.closed();
            } else {
                loop_.quit();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                wheelPinch_.finish();
                window_.touchBegan(kMouseTouch, {event.button.x / scale, event.button.y / scale});
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                window_.touchMoved(kMouseTouch, {event.motion.x / scale, event.motion.y / scale});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                window_.touchEnded(kMouseTouch, {event.button.x / scale, event.button.y / scale});
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Over a list or a page taller than the window the wheel scrolls it (a notch moves
            // about a row), over pages it turns them; elsewhere the wheel, or a touchpad's
            // two-finger scroll (also with Ctrl held, as touchpads send their pinch), pinches at
            // the pointer.
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            const Point pointer{event.wheel.mouseX / scale, event.wheel.mouseY / scale};
            if (!wheelPinch_.isPinching() &&
                window_.scrollWheel(pointer, event.wheel.preciseX * kWheelPointsPerNotch * flip,
                                    -event.wheel.preciseY * kWheelPointsPerNotch * flip))
                break;
            wheelPinch_.wheel(pointer, event.wheel.preciseY * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come normalised to the window; ids beside the mouse's 0.
            const int id = 1 + static_cast<int>(static_cast<unsigned long long>(event.tfinger.fingerId) % 1000000);
            const Point p{event.tfinger.x * size.width, event.tfinger.y * size.height};
            if (event.type == SDL_FINGERDOWN) {
                wheelPinch_.finish();
                window_.touchBegan(id, p);
            }
            if (event.type == SDL_FINGERMOTION) window_.touchMoved(id, p);
            if (event.type == SDL_FINGERUP) window_.touchEnded(id, p);
            break;
        }
        case SDL_KEYDOWN: {
            if (event.key.repeat == 0 && callbacks_.arrowKey) {
                switch (event.key.keysym.sym) {
                    case SDLK_LEFT: callbacks_.arrowKey(ArrowKey::Left); break;
                    case SDLK_RIGHT: callbacks_.arrowKey(ArrowKey::Right); break;
                    case SDLK_UP: callbacks_.arrowKey(ArrowKey::Up); break;
                    case SDLK_DOWN: callbacks_.arrowKey(ArrowKey::Down); break;
                    default: break;
                }
            }
            if (event.key.repeat == 0 && event.key.keysym.sym == SDLK_PAGEUP) window_.keyPressed(Key::PageUp);
            if (event.key.repeat == 0 && event.key.keysym.sym == SDLK_PAGEDOWN) window_.keyPressed(Key::PageDown);
            if (event.key.repeat != 0 || !callbacks_.volumeKey) break;
            const SDL_Keycode k = event.key.keysym.sym;
            if (k == SDLK_VOLUMEUP || k == SDLK_PLUS || k == SDLK_KP_PLUS || k == SDLK_EQUALS) {
                callbacks_.volumeKey(true);
            } else if (k == SDLK_VOLUMEDOWN || k == SDLK_MINUS || k == SDLK_KP_MINUS) {
                callbacks_.volumeKey(false);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                    exposed_ = true;
                    onScreen_ = true;
                    break;
                // A click in another window is no leaving: a touch under way ends, nothing else.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    wheelPinch_.finish();
                    if (mouseDown_) {
                        mouseDown_ = false;
                        window_.touchesCancelled();
                    }
                    break;
                // The window is hidden and shown again while it is being set up (its renderer
                // made): only once it has been on screen is hiding it leaving.
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (onScreen_) leave();
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    if (away_) {
                        away_ = false;
                        changeState(AppStateChange::Foreground);
                        changeState(AppStateChange::Active);
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace ui
