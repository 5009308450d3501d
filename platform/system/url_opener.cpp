/*
 * Keeps one process-wide URL opener and the two kinds behind it. The installed opener sits in a
 * function-local shared pointer guarded by its own mutex; urlOpener makes an XdgUrlOpener on first
 * use, and setUrlOpener or a UrlOpenerScope replaces it. openURL filters with isSafeUrl before
 * handing a URL to that opener. XdgUrlOpener watches each started opener and posts its answer to
 * the main loop, racing the process exit against a timeout; RecordingUrlOpener only records URLs
 * and answers with a set result.
 */
#include "platform/system/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

#include "platform/core/run_loop.h"

// posix_spawnp in canOpen passes this so the query program sees the process's own environment.
extern char** environ;

namespace sys {
namespace {

std::mutex& openerMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<UrlOpener>& installedOpener() {
    static std::shared_ptr<UrlOpener> o;
    return o;
}

}  // namespace

// The completion is moved into a posted task, so it runs on the main loop and never inside the
// caller.
void answerOpen(OpenCompletion completion, bool opened) {
    core::RunLoop* loop = core::RunLoop::main();
    if (!completion || !loop) return;
    loop->post([completion = std::move(completion), opened] { completion(opened); });
}

// The answer of one open, on the main loop: the opener's exit or the end of its time, whichever
// comes first.
struct XdgUrlOpener::Answer {
    OpenCompletion completion;
    core::DelayedTask timeout;

    // Whichever of exit or timeout comes first takes the completion; the exchange leaves null for
    // the second, so each open answers once.
    void give(bool opened) {
        timeout.cancel();
        if (auto c = std::exchange(completion, nullptr)) c(opened);
    }
};

XdgUrlOpener::XdgUrlOpener(std::string program, std::string mimeQuery)
    : program_(std::move(program)), mimeQuery_(std::move(mimeQuery)) {}

// Clearing completions and cancelling timeouts means tasks already posted by exits find nothing to
// call; they still hold each Answer, so none is freed under them.
XdgUrlOpener::~XdgUrlOpener() {
    std::lock_guard lock(mutex_);
    for (Run& run : runs_) {
        if (!run.answer) continue;
        run.answer->completion = nullptr;
        run.answer->timeout.cancel();
    }
}

void XdgUrlOpener::open(const std::string& url, OpenCompletion completion) {
    core::RunLoop* loop = core::RunLoop::main();
    if (!isSafeUrl(url)) {
        answerOpen(std::move(completion), false);
        return;
    }
    // An Answer exists only with both a completion and a main loop; otherwise the exit callback
    // posts nothing.
    std::shared_ptr<Answer> answer;
    if (completion && loop) answer = std::make_shared<Answer>(Answer{std::move(completion), {}});
    // The exit callback holds the Answer by shared pointer until it posts give to the main loop.
    auto child = ChildWatch::start({program_, url}, [answer, loop](int exitCode) {
        if (answer) loop->post([answer, exitCode] { answer->give(exitCode == 0); });
    });
    if (!child) {
        // A failed start answers false at once; the exchange leaves no completion for anything
        // else to call.
        if (answer) answerOpen(std::exchange(answer->completion, nullptr), false);
        return;
    }
    if (answer) {
        // The timeout holds a weak pointer, so it never keeps an Answer alive. An opener that
        // exits with 1 after two seconds gives false and cancels this; one still running after
        // five seconds gives true here, and its later exit finds no completion.
        answer->timeout = loop->postAfter(kAnswerSeconds, [weak = std::weak_ptr<Answer>(answer)] {
            if (auto a = weak.lock()) a->give(true);
        });
    }
    std::lock_guard lock(mutex_);
    // Runs whose opener has ended are done with: their answers are on the loop already.
    std::erase_if(runs_, [](const Run& run) { return run.child->hasEnded(); });
    runs_.push_back({std::move(answer), std::move(child)});
}

bool XdgUrlOpener::canOpen(const std::string& url) {
    if (!isSafeUrl(url)) return false;
    std::string program = mimeQuery_;
    // Writable copies are made because argv needs char*; "mailto:x" asks for
    // "x-scheme-handler/mailto".
    std::string query = "query", kind = "default", type = "x-scheme-handler/" + urlScheme(url);
    char* argv[] = {program.data(), query.data(), kind.data(), type.data(), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write end as stdout; dup2 drops O_CLOEXEC on that copy.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    const bool started = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string answer;
    if (started) {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        int status = 0;
        // The child is reaped, retrying when interrupted, so it is not left behind.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(out[0]);
    // The answer is the desktop file of the handler, or nothing.
    return answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string urlScheme(std::string_view url) {
    const auto colon = url.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(url.substr(0, colon));
}

bool RecordingUrlOpener::canOpen(const std::string& url) {
    std::lock_guard lock(mutex_);
    if (!isSafeUrl(url)) return false;
    // Scheme match is exact and case-sensitive against the list.
    return std::find(unhandled_.begin(), unhandled_.end(), urlScheme(url)) == unhandled_.end();
}

void RecordingUrlOpener::setUnhandledSchemes(std::vector<std::string> schemes) {
    std::lock_guard lock(mutex_);
    unhandled_ = std::move(schemes);
}

void RecordingUrlOpener::open(const std::string& url, OpenCompletion completion) {
    bool result = false;
    {
        std::lock_guard lock(mutex_);
        // Every URL handed here is recorded; the result is copied under the lock and answered
        // outside it.
        opened_.push_back(url);
        result = result_;
    }
    answerOpen(std::move(completion), result);
}

std::vector<std::string> RecordingUrlOpener::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void RecordingUrlOpener::setResult(bool result) {
    std::lock_guard lock(mutex_);
    result_ = result;
}

bool isSafeUrl(std::string_view url) {
    // A scheme must start with a letter. "a:b" passes (the colon at 1, something at 2); "a:" fails
    // with nothing after the colon; any byte at or below 0x20, or 0x7f, fails the whole URL.
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    std::size_t i = 1;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-' ||
                              url[i] == '.')) {
        ++i;
    }
    if (i >= url.size() || url[i] != ':' || i + 1 >= url.size()) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::shared_ptr<UrlOpener> urlOpener() {
    std::lock_guard lock(openerMutex());
    auto& o = installedOpener();
    if (!o) o = std::make_shared<XdgUrlOpener>();
    return o;
}

void setUrlOpener(std::shared_ptr<UrlOpener> opener) {
    std::lock_guard lock(openerMutex());
    installedOpener() = std::move(opener);
}

void openURL(const std::string& url, OpenCompletion completion) {
    if (!isSafeUrl(url)) {
        answerOpen(std::move(completion), false);
        return;
    }
    urlOpener()->open(url, std::move(completion));
}

// The previous opener is restored on destruction, so nested scopes must end in reverse order.
UrlOpenerScope::UrlOpenerScope(std::shared_ptr<UrlOpener> opener) {
    std::lock_guard lock(openerMutex());
    previous_ = installedOpener();
    installedOpener() = std::move(opener);
}

UrlOpenerScope::~UrlOpenerScope() {
    std::lock_guard lock(openerMutex());
    installedOpener() = std::move(previous_);
}

}  // namespace sys
