#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// The commands of an automation script, one a line.
namespace script {
struct Wait { double seconds; };
struct Tap { double x, y; };
struct TapView { std::string id; };
struct Hold { std::string id; double seconds; };
struct Pinch { double scale; };
// One finger from (x1, y1) to (x2, y2), moving evenly over `seconds`.
struct Drag { double x1, y1, x2, y2, seconds; };
struct Volume { bool up; };
struct Orientation { int value; };
// The device's attitude in radians: about its x axis (pitch), its y axis (roll), the vertical (yaw).
struct Attitude { double roll, pitch, yaw; };
struct Location { double latitude, longitude, altitude; };
struct LocationOff {};
enum class AppState { Resign, Background, Foreground, Active };
struct App { AppState state; };
enum class Service { Camera, Microphone, Photos, Location };
struct Permission { Service service; bool grant; bool reset = false; };
struct PressAlert { std::size_t button; };
struct Screenshot { std::string file; };
struct Quit {};
}  // namespace script

using ScriptCommand = std::variant<script::Wait, script::Tap, script::TapView, script::Hold, script::Pinch,
                                   script::Drag, script::Volume, script::Orientation, script::Attitude,
                                   script::Location, script::LocationOff, script::App, script::Permission,
                                   script::PressAlert, script::Screenshot, script::Quit>;

struct ScriptLine {
    int number;  // 1-based line in the file
    std::string text;
    ScriptCommand command;
};

struct Script {
    std::vector<ScriptLine> lines;
    std::string error;  // "line N: ..." for the first line that is not understood
    std::string file;   // where it was read from; empty for a script given as text
    bool ok() const { return error.empty(); }
};

// The whole script is checked before anything runs, so a mistake on line 20 does not leave a run
// half done.
Script parseScript(std::string_view text);

const char* serviceName(script::Service service);
const char* appStateName(script::AppState state);

}  // namespace app
