#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/system/application.h"
#include "platform/system/single_instance.h"

namespace app {

// What a start hands to an application already running: its quick action, else its URL (when it
// is a well-formed one that fits the line), else only the wish to see the application.
sys::Handoff handoffFor(const std::optional<std::string>& url, const std::optional<std::string>& quickAction);

// What a start that hands over says when its URL is a well-formed one but too long for the
// hand-off's line (the running application then only comes to the front); nothing otherwise.
std::optional<std::string> handoffNote(const std::optional<std::string>& url, const std::optional<std::string>& quickAction);

// A URL the application is started or handed with that is the system's to answer: the settings
// address opens the application's page of the system settings, which comes to the front itself and
// sends the application to the background; it never reaches the delegate. Whether `url` was one.
bool openSystemAddress(const std::string& url);

// The running application takes a hand-off on its main loop: to the front, the delegate's URL or
// quick-action path, then, when it was in front, a reopening (the camera screen applies what changes
// and leaves the rest, a recording too), else the return to active (which applies a waiting launch
// mode or quick action as on every return). A system address goes to the system alone.
void applyHandoff(sys::Application& application, const sys::Handoff& handoff, const std::function<void()>& bringToFront);

}  // namespace app
