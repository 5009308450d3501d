/*
 * Parses an automation script into ScriptCommands, one for each non-blank line. parseScript cuts
 * the text into lines, strips comments and a trailing carriage return, and splits the words on
 * spaces and tabs. It then looks the first word up in a static table of per-command parsers. Each
 * parser checks its argument count and values with the strict number and integer readers,
 * returning either a command or an error. The first error stops parsing; serviceName and
 * appStateName give back the words the parsers accept.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace app {
namespace {

// Runs of spaces and tabs count as one separator, and blanks at either end make no empty word: "
// tap  1  2 " gives tap, 1 and 2.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a finite decimal number: "1e3" gives 1000, while "2s", "+1", "nan" and
// "inf" give nothing.
std::optional<double> number(std::string_view s) {
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

// The whole word must be a base-10 integer: "1.5" fails because reading stops at the dot, and a
// value beyond long's range fails as out of range.
std::optional<long> integer(std::string_view s) {
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

// On success command is set; parsers test command, while needCount's callers test only error.
struct Outcome {
    std::optional<ScriptCommand> command;
    std::string error;
};

// A finger's quick stroke.
constexpr double kDefaultDragSeconds = 0.3;
// The longest a script may wait, hold or drag: a day, far within the clock's range.
constexpr double kMaxScriptSeconds = 86400;

// Both ends are inclusive, so 0 and 86400 pass; number has already refused NaN and infinity.
bool validSeconds(double s) { return s >= 0 && s <= kMaxScriptSeconds; }

Outcome fail(std::string message) { return {std::nullopt, std::move(message)}; }
Outcome ok(ScriptCommand c) { return {std::move(c), {}}; }

using Args = std::vector<std::string_view>;
using Parser = std::function<Outcome(const Args&)>;

// Returns an empty Outcome on a match; callers test only its error, so that empty Outcome is never
// passed on as a result.
Outcome needCount(const Args& a, std::size_t n, const char* usage) {
    if (a.size() != n) {
        return fail(std::string("expected: ") + usage);
    }
    return {};
}

// Built once on first call; the keys are the command words, matched exactly and case-sensitively.
const std::map<std::string_view, Parser>& parsers() {
    static const std::map<std::string_view, Parser> table = {
        {"wait",
         [](const Args& a) {
             if (auto e = needCount(a, 1, "wait SECONDS"); !e.error.empty()) return e;
             auto s = number(a[0]);
             if (!s || !validSeconds(*s)) return fail("wait takes seconds from 0 to 86400");
             return ok(script::Wait{*s});
         }},
        {"tap",
         [](const Args& a) {
             if (auto e = needCount(a, 2, "tap X Y"); !e.error.empty()) return e;
             auto x = number(a[0]);
             auto y = number(a[1]);
             if (!x || !y) return fail("tap takes two numbers (points)");
             return ok(script::Tap{*x, *y});
         }},
        {"tap-view",
         [](const Args& a) {
             if (auto e = needCount(a, 1, "tap-view ID"); !e.error.empty()) return e;
             return ok(script::TapView{std::string(a[0])});
         }},
        {"hold",
         [](const Args& a) {
             if (auto e = needCount(a, 2, "hold ID SECONDS"); !e.error.empty()) return e;
             auto s = number(a[1]);
             if (!s || !validSeconds(*s)) return fail("hold takes seconds from 0 to 86400");
             return ok(script::Hold{std::string(a[0]), *s});
         }},
        {"pinch",
         [](const Args& a) {
             if (auto e = needCount(a, 1, "pinch SCALE"); !e.error.empty()) return e;
             auto s = number(a[0]);
             if (!s || *s <= 0) return fail("pinch takes a scale above 0");
             return ok(script::Pinch{*s});
         }},
        {"drag",
         [](const Args& a) {
             if (a.size() != 4 && a.size() != 5) return fail("expected: drag X1 Y1 X2 Y2 [SECONDS]");
             // The fifth slot starts at the 0.3 s default, so the four-number form keeps it and
             // validSeconds checks the default too. The coordinates are not range-checked.
             double v[5] = {0, 0, 0, 0, kDefaultDragSeconds};
             for (std::size_t i = 0; i < a.size(); ++i) {
                 auto n = number(a[i]);
                 if (!n) return fail("drag takes numbers (points, then seconds)");
                 v[i] = *n;
             }
             if (!validSeconds(v[4])) return fail("drag takes seconds from 0 to 86400");
             return ok(script::Drag{v[0], v[1], v[2], v[3], v[4]});
         }},
        {"volume",
         [](const Args& a) {
             if (a.size() != 1 || (a[0] != "up" && a[0] != "down")) return fail("expected: volume up|down");
             return ok(script::Volume{a[0] == "up"});
         }},
        {"orientation",
         [](const Args& a) {
             if (auto e = needCount(a, 1, "orientation N"); !e.error.empty()) return e;
             auto n = integer(a[0]);
             // Only 0 through 6 pass; "1.0" fails because integer accepts no fraction.
             if (!n || *n < 0 || *n > 6) return fail("orientation takes 0 to 6");
             return ok(script::Orientation{static_cast<int>(*n)});
         }},
        {"attitude",
         [](const Args& a) {
             if (auto e = needCount(a, 3, "attitude ROLL PITCH YAW"); !e.error.empty()) return e;
             auto roll = number(a[0]);
             auto pitch = number(a[1]);
             auto yaw = number(a[2]);
             if (!roll || !pitch || !yaw) return fail("attitude takes three angles in radians");
             return ok(script::Attitude{*roll, *pitch, *yaw});
         }},
        {"location",
         [](const Args& a) {
             // "off" is checked first, so "location off" never reaches the three-number form.
             if (a.size() == 1 && a[0] == "off") return ok(script::LocationOff{});
             if (a.size() != 3) return fail("expected: location LAT LON ALT or location off");
             auto lat = number(a[0]);
             auto lon = number(a[1]);
             auto alt = number(a[2]);
             if (!lat || !lon || !alt) return fail("location takes three numbers");
             // Latitude is bounded to ±90 and longitude to ±180, both inclusive; altitude has no
             // bound.
             if (std::abs(*lat) > 90 || std::abs(*lon) > 180) return fail("latitude or longitude out of range");
             return ok(script::Location{*lat, *lon, *alt});
         }},
        {"app",
         [](const Args& a) {
             static const std::map<std::string_view, script::AppState> states = {
                 {"resign", script::AppState::Resign},
                 {"background", script::AppState::Background},
                 {"foreground", script::AppState::Foreground},
                 {"active", script::AppState::Active}};
             // A wrong word count yields end, so a[0] is read only when there is exactly one word.
             auto it = a.size() == 1 ? states.find(a[0]) : states.end();
             if (it == states.end()) return fail("expected: app resign|background|foreground|active");
             return ok(script::App{it->second});
         }},
        {"permission",
         [](const Args& a) {
             static const std::map<std::string_view, script::Service> services = {
                 {"camera", script::Service::Camera},
                 {"microphone", script::Service::Microphone},
                 {"photos", script::Service::Photos},
                 {"location", script::Service::Location}};
             auto it = a.size() == 2 ? services.find(a[0]) : services.end();
             // The count test comes first, so a[1] is read only when there are exactly two words.
             if (it == services.end() || (a[1] != "grant" && a[1] != "deny" && a[1] != "reset")) {
                 return fail("expected: permission camera|microphone|photos|location grant|deny|reset");
             }
             // grant sets the second field and reset sets the third; deny leaves both false.
             return ok(script::Permission{it->second, a[1] == "grant", a[1] == "reset"});
         }},
        {"alert",
         [](const Args& a) {
             if (auto e = needCount(a, 1, "alert N"); !e.error.empty()) return e;
             auto n = integer(a[0]);
             if (!n || *n < 0) return fail("alert takes a button number from 0");
             // The value is known to be non-negative here, so the cast to size_t keeps it.
             return ok(script::PressAlert{static_cast<std::size_t>(*n)});
         }},
        {"screenshot",
         [](const Args& a) {
             if (auto e = needCount(a, 1, "screenshot FILE"); !e.error.empty()) return e;
             return ok(script::Screenshot{std::string(a[0])});
         }},
        {"quit",
         [](const Args& a) {
             // quit takes no words after it; "quit now" is an error.
             if (auto e = needCount(a, 0, "quit"); !e.error.empty()) return e;
             return ok(script::Quit{});
         }},
    };
    return table;
}

}  // namespace

// Line numbers count every line, blank and comment-only ones included, so an error points at the
// line in the file. On error the result keeps the commands of the lines before it.
Script parseScript(std::string_view text) {
    Script result;
    int number = 0;
    std::size_t pos = 0;
    // pos can reach text.size() + 1 after the last newline, which ends the loop. An empty text
    // runs once, finds no words, and returns no lines and no error.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // The comment is cut before the carriage return is checked, so a '\r' after a comment goes
        // with the comment.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = splitWords(line);
        if (words.empty()) {
            // A text ending in a newline leaves an empty last piece, which stops the loop here
            // instead of adding a line.
            if (end == text.size()) break;
            continue;
        }
        auto parser = parsers().find(words[0]);
        if (parser == parsers().end()) {
            result.error = "line " + std::to_string(number) + ": unknown command '" + std::string(words[0]) + "'";
            return result;
        }
        Outcome outcome = parser->second(Args(words.begin() + 1, words.end()));
        if (!outcome.command) {
            result.error = "line " + std::to_string(number) + ": " + outcome.error;
            return result;
        }
        // The stored text is the line after the comment and carriage return are removed, with
        // leading blanks kept.
        result.lines.push_back({number, std::string(line), std::move(*outcome.command)});
        if (end == text.size()) break;
    }
    return result;
}

// Gives the word the permission command accepts for each service; "?" comes only for a value
// outside the enumerators.
const char* serviceName(script::Service service) {
    switch (service) {
        case script::Service::Camera: return "camera";
        case script::Service::Microphone: return "microphone";
        case script::Service::Photos: return "photos";
        case script::Service::Location: return "location";
    }
    return "?";
}

// Gives the word the app command accepts for each state, in the same way.
const char* appStateName(script::AppState state) {
    switch (state) {
        case script::AppState::Resign: return "resign";
        case script::AppState::Background: return "background";
        case script::AppState::Foreground: return "foreground";
        case script::AppState::Active: return "active";
    }
    return "?";
}

}  // namespace app
