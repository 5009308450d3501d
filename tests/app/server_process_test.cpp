// A program a window test starts ends with the test, and so does what it started: a test that
// fails or hangs leaves no process behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Running, neither gone nor a zombie waiting for a parent that will never reap it.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto name = line.rfind(") ");
    return name != std::string::npos && line[name + 2] != 'Z';
}

// Gone within a few seconds; one that stays is killed, so that a failing test leaves nothing.
bool goesSoon(pid_t pid) {
    for (int i = 0; i < 250; ++i) {
        if (!running(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    return false;
}

// The number `file` holds once the program has written it.
std::optional<pid_t> noted(const fs::path& file) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// A shell script run as `sh -c SCRIPT sh FILE`.
std::vector<std::string> script(const char* text, const fs::path& file) { return {"sh", "-c", text, "sh", file.string()}; }

TEST(ServerProcess, NothingTheProgramStartedOutlivesIt) {
    struct Case {
        const char* what;
        // Writes to "$1" the number of the process that must not outlive the program, then waits.
        const char* script;
    };
    const Case cases[] = {
        {"a child it left running", R"(sleep 300 & echo $! > "$1"; wait)"},
        {"a child that does not end when asked", R"((trap '' TERM; exec sleep 300) & echo $! > "$1"; wait)"},
        {"the program itself, which does not end when asked",
         R"(trap '' TERM; echo $$ > "$1"; while :; do sleep 1; done)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir("tarvo-server-process");
        const fs::path file = dir.path() / "pid";
        std::optional<pid_t> pid;
        {
            test_support::ServerProcess program(std::chrono::milliseconds(300));
            program.start(script(c.script, file), nullptr);
            pid = noted(file);
            ASSERT_TRUE(pid) << "the program did not start";
        }
        EXPECT_TRUE(goesSoon(*pid)) << "process " << *pid << " outlived the program's end";
    }
}

// A test that ends without its teardown (interrupted, or crashed) takes its programs with it.
TEST(ServerProcess, TheProgramEndsWithATestThatEndsWithoutItsTeardown) {
    const TempDir dir("tarvo-server-process");
    const fs::path file = dir.path() / "pid";
    // The test, in a process of its own that ends at once once the program runs.
    const pid_t test = ::fork();
    if (test == 0) {
        test_support::ServerProcess program;
        program.start(script(R"(echo $$ > "$1"; exec sleep 300)", file), nullptr);
        std::_Exit(noted(file) ? 0 : 1);
    }
    ASSERT_GT(test, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program did not start";
    const std::optional<pid_t> pid = noted(file);
    ASSERT_TRUE(pid);
    EXPECT_TRUE(goesSoon(*pid)) << "process " << *pid << " outlived its test";
}

}  // namespace
