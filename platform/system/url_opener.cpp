#include "platform/system/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/system/program_start.h"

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

bool XdgUrlOpener::open(const std::string& url) {
    if (!isSafeUrl(url)) return false;
    return startProgram({program_, url});
}

bool XdgUrlOpener::canOpen(const std::string& url) {
    if (!isSafeUrl(url)) return false;
    std::string program = mimeQuery_;
    std::string query = "query", kind = "default", type = "x-scheme-handler/" + urlScheme(url);
    char* argv[] = {program.data(), query.data(), kind.data(), type.data(), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    return std::find(unhandled_.begin(), unhandled_.end(), urlScheme(url)) == unhandled_.end();
}

void RecordingUrlOpener::setUnhandledSchemes(std::vector<std::string> schemes) {
    std::lock_guard lock(mutex_);
    unhandled_ = std::move(schemes);
}

bool RecordingUrlOpener::open(const std::string& url) {
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    return result_;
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

bool openURL(const std::string& url) {
    if (!isSafeUrl(url)) return false;
    auto opener = urlOpener();
    return opener->open(url);
}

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
