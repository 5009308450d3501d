#include "platform/ui/session_bus.h"

#include <SDL.h>

namespace ui {

void connectToSessionBus() {
    // No part asked for: only what every start of SDL does first, the bus connection among it.
    // Without a bus SDL goes on without one and does not try again.
    SDL_Init(0);
}

}  // namespace ui
