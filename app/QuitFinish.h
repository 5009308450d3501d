#pragma once

#include <functional>
#include <string>

namespace core {
class RunLoop;
}
namespace sys {
class Application;
}

namespace app {

// How long a quit waits for a movie on its way to the library: its recording's end and its save
// take well under a second; past this the movie is offered at the next start.
inline constexpr double kQuitSaveWaitSeconds = 10.0;

// The end of a run. While a movie is still being recorded or saved, the application leaves (which
// stops a recording, as closing the window does) and the loop runs on until the movie is in the
// library, for at most `seconds`; a further quit (the window closed again, a second Ctrl-C) ends
// the wait. When the movie did not get there `say` tells why and that it is offered at the next
// start, and the result is false.
bool finishBeforeQuit(core::RunLoop& loop, sys::Application& application, double seconds,
                      const std::function<void(const std::string&)>& say);

}  // namespace app
