#pragma once

namespace core {
class RunLoop;
}
namespace photos {
class Library;
}
namespace ui {
class Window;
}

namespace screens {

// The question the library asks before it deletes: an alert in `window`, shown on the main loop,
// whose Delete button confirms. Held until the library goes or another confirmation replaces it.
void installDeleteConfirmation(photos::Library& library, core::RunLoop& loop, ui::Window& window);

}  // namespace screens
