#include "platform/system/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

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
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The opener may take a while; do not hold the caller, but leave no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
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
