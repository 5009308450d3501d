#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/child_watch.h"

namespace sys {

bool isSafeUrl(std::string_view url);

// What became of handing a URL over: whether something took it.
using OpenCompletion = std::function<void(bool opened)>;

// Hands a URL to whatever the desktop opens it with.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the URL over. `completion`, when given, hears whether something took it: on the main
    // loop (core::RunLoop::main() at the time of the call), never before open returns.
    virtual void open(const std::string& url, OpenCompletion completion = {}) = 0;
    // Whether something is there to handle the URL's scheme.
    virtual bool canOpen(const std::string& url) { return isSafeUrl(url); }
};

// Posts the answer of an open to the main loop; nothing without a completion or a main loop.
void answerOpen(OpenCompletion completion, bool opened);

// Starts `xdg-open URL` from an argument vector (no shell) and waits for its answer off the main
// loop: exit code 0 means something took the URL. An opener still running after kAnswerSeconds is
// holding it (the desktop's plain mode waits for the program it started), so that counts as taken.
// A scheme is handled when `xdg-mime query default x-scheme-handler/SCHEME` names an application.
// Going away, it stops waiting: completions not yet given are dropped, openers still running are
// ended and reaped, and no thread is left.
class XdgUrlOpener final : public UrlOpener {
public:
    static constexpr double kAnswerSeconds = 5.0;

    explicit XdgUrlOpener(std::string program = "xdg-open", std::string mimeQuery = "xdg-mime");
    ~XdgUrlOpener() override;
    XdgUrlOpener(const XdgUrlOpener&) = delete;
    XdgUrlOpener& operator=(const XdgUrlOpener&) = delete;

    void open(const std::string& url, OpenCompletion completion = {}) override;
    bool canOpen(const std::string& url) override;

private:
    struct Answer;
    struct Run {
        std::shared_ptr<Answer> answer;
        std::unique_ptr<ChildWatch> child;
    };

    std::string program_;
    std::string mimeQuery_;
    std::mutex mutex_;
    std::vector<Run> runs_;
};

// Keeps the URLs it was asked to open; answers with a settable result.
class RecordingUrlOpener final : public UrlOpener {
public:
    // Answers with the result set (true unless told otherwise).
    void open(const std::string& url, OpenCompletion completion = {}) override;
    bool canOpen(const std::string& url) override;
    std::vector<std::string> opened() const;
    void setResult(bool result);
    // Schemes ("line") nothing handles; every other one is handled.
    void setUnhandledSchemes(std::vector<std::string> schemes);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
    std::vector<std::string> unhandled_;
    bool result_ = true;
};

// The part before the first ":" ("line" of "line://msg"); empty when there is none.
std::string urlScheme(std::string_view url);

// An absolute URL: a scheme ("letter (letter|digit|+|-|.)*:"), something after it, and no blank or
// control character. Anything else is never handed to a program.
bool isSafeUrl(std::string_view url);

// Opens a URL through the process-wide opener (an XdgUrlOpener until another is installed); a URL
// isSafeUrl refuses is never handed over and answered with false.
void openURL(const std::string& url, OpenCompletion completion = {});
std::shared_ptr<UrlOpener> urlOpener();
void setUrlOpener(std::shared_ptr<UrlOpener> opener);

class UrlOpenerScope {
public:
    explicit UrlOpenerScope(std::shared_ptr<UrlOpener> opener);
    ~UrlOpenerScope();
    UrlOpenerScope(const UrlOpenerScope&) = delete;
    UrlOpenerScope& operator=(const UrlOpenerScope&) = delete;

private:
    std::shared_ptr<UrlOpener> previous_;
};

}  // namespace sys
