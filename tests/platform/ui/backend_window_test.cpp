// How the window's events reach the application's life cycle. The window is SDL's own off-screen
// one, and the events are put in its queue as the desktop would send them.
#include "platform/ui/backend_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/ui/window.h"
#include "tests/support/env_scope.h"
#include "tests/support/private_bus.h"
#include "tests/support/private_x_server.h"

namespace {

class WindowBackendEventsTest : public ::testing::Test {
protected:
    WindowBackendEventsTest() {
        ui::BackendCallbacks callbacks;
        callbacks.appState = [this](ui::AppStateChange c) {
            static const char* const names[] = {"resign", "background", "foreground", "active"};
            seen.push_back(names[static_cast<int>(c)]);
        };
        callbacks.closed = [this] { seen.push_back("closed"); };
        std::string error;
        backend = ui::WindowBackend::open(window, loop, std::move(callbacks), "test", error);
        if (backend) {
            // What the window's own opening queued is not what these tests send.
            backend->pumpAndPresent();
            seen.clear();
        }
    }

    std::vector<std::string> send(std::initializer_list<SDL_WindowEventID> events) {
        seen.clear();
        for (SDL_WindowEventID id : events) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = static_cast<Uint8>(id);
            SDL_PushEvent(&event);
        }
        backend->pumpAndPresent();
        return seen;
    }

    EnvScope driver_{"SDL_VIDEODRIVER", "dummy"};
    core::RunLoop loop{std::make_shared<core::ManualClock>()};
    ui::Window window{{64, 64}, 1};
    std::unique_ptr<ui::WindowBackend> backend;
    std::vector<std::string> seen;
};

using Changes = std::vector<std::string>;

// The desktop's way of leaving an application is hiding, minimising or closing its window; a click
// in another window only moves the input focus, and a recording must go on through it.
TEST_F(WindowBackendEventsTest, OnlyHidingMinimisingOrClosingLeavesTheApplication) {
    ASSERT_TRUE(backend);
    // While the window is set up (its renderer made) the desktop hides and shows it again.
    EXPECT_EQ(send({SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED,
                    SDL_WINDOWEVENT_FOCUS_GAINED}),
              Changes{});
    EXPECT_EQ(send({SDL_WINDOWEVENT_FOCUS_LOST}), Changes{});
    EXPECT_EQ(send({SDL_WINDOWEVENT_FOCUS_GAINED}), Changes{});
    EXPECT_EQ(send({SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST}),
              (Changes{"resign", "background"}));
    EXPECT_EQ(send({SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}),
              (Changes{"foreground", "active"}));
    EXPECT_EQ(send({SDL_WINDOWEVENT_HIDDEN}), (Changes{"resign", "background"}));
    EXPECT_EQ(send({SDL_WINDOWEVENT_RESTORED}), (Changes{"foreground", "active"}));
    EXPECT_EQ(send({SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}), Changes{}) << "already back";
}

TEST_F(WindowBackendEventsTest, ClosingLeavesTheApplicationBeforeTheRunEnds) {
    ASSERT_TRUE(backend);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    backend->pumpAndPresent();
    EXPECT_EQ(seen, (Changes{"resign", "background", "closed"}));
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool loaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/" + name) != std::string::npos) return true;
    }
    return false;
}

// The picture is composed in software and only copied to the window, so a window on an X server
// opens and draws without a GL library: loading one and its driver took longer than everything
// else the window's opening does, before the screen could appear.
TEST(WindowBackendDrawingTest, AWindowOpensAndDrawsWithoutLoadingGL) {
    const test_support::PrivateXServer x("200x200x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const EnvScope display{"DISPLAY", x.display()};
    // The desktop's session bus: without one, libdbus would start one for SDL.
    const test_support::PrivateBus bus;
    const EnvScope sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.address()};
    const EnvScope driver{"SDL_VIDEODRIVER", "x11"};
    const auto anyGL = [] { return loaded("libGL") || loaded("libEGL"); };
    ASSERT_FALSE(anyGL()) << "loaded before the window, by something else";
    core::RunLoop loop{std::make_shared<core::ManualClock>()};
    ui::Window window{{64, 64}, 1};
    std::string error;
    std::unique_ptr<ui::WindowBackend> backend = ui::WindowBackend::openWindow(window, loop, {}, "test", error);
    ASSERT_TRUE(backend) << error;
    EXPECT_FALSE(anyGL()) << "opening the window";
    ASSERT_TRUE(backend->startDrawing(error)) << error;
    backend->pumpAndPresent();
    EXPECT_FALSE(backend->snapshot().empty());
    EXPECT_FALSE(anyGL()) << "drawing in it";
}

}  // namespace
