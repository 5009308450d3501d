#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/url_opener.h"
#include "tests/support/env_scope.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// A stand-in `xdg-open`, first on PATH while it lives. It keeps the URLs it is given and its
// process id, and answers as told: it opens (exit 0), fails (exit 1), or hangs until released and
// then fails.
class StandInOpener {
public:
    enum class Answer { Opens, Fails, HangsThenFails };

    StandInOpener() {
        const auto d = dir_.path().string();
        std::ofstream(dir_.path() / "xdg-open") << "#!/bin/sh\n"
                                                   "printf '%s\\n' \"$1\" >> '" << d << "/opened'\n"
                                                   "echo $$ > '" << d << "/pid'\n"
                                                   "case \"$(cat '" << d << "/mode')\" in\n"
                                                   "  opens) exit 0 ;;\n"
                                                   "  hangs) read line < '" << d << "/release' ;;\n"
                                                   "esac\n"
                                                   "exit 1\n";
        std::filesystem::permissions(dir_.path() / "xdg-open", std::filesystem::perms::owner_all);
        ::mkfifo((dir_.path() / "release").c_str(), 0600);
        answer(Answer::Opens);
        const char* path = ::getenv("PATH");
        path_.emplace("PATH", d + ":" + (path ? path : "/usr/bin:/bin"));
    }

    void answer(Answer a) {
        std::ofstream(dir_.path() / "mode") << (a == Answer::Opens ? "opens" : a == Answer::Fails ? "fails" : "hangs");
    }
    // Lets a hanging run go on to fail (waits until one is there to take it).
    void release() {
        const int fd = ::open((dir_.path() / "release").c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        static_cast<void>(::write(fd, "\n", 1));
        ::close(fd);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> urls;
        std::ifstream in(dir_.path() / "opened");
        for (std::string line; std::getline(in, line);) urls.push_back(line);
        return urls;
    }
    // The process id of the last run, once it has started.
    std::optional<pid_t> lastPid() const {
        std::ifstream in(dir_.path() / "pid");
        pid_t pid = 0;
        if (in >> pid) return pid;
        return std::nullopt;
    }

private:
    TempDir dir_{"tarvo-opener"};
    std::optional<EnvScope> path_;
};

// The desktop's opener (the `xdg-open` found on PATH), counting the answers it has given.
class CountingOpener final : public sys::UrlOpener {
public:
    void open(const std::string& url, sys::OpenCompletion completion = {}) override {
        desktop_.open(url, [this, completion = std::move(completion)](bool opened) {
            ++answers;
            if (completion) completion(opened);
        });
    }
    int answers = 0;

private:
    sys::XdgUrlOpener desktop_;
};

}  // namespace test_support
