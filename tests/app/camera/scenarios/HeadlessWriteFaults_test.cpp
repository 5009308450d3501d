// The built program, run headless under strace, which makes one write fail with ENOSPC: the N-th
// write of each thread, for every N a run makes (every fourth N in the suite). The program never
// crashes, and what was taken is in the library whole, or waits in its temporary file and the
// next start saves it, or never got written and the person was told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/shared/Localization.h"
#include "platform/core/serial_queue.h"
#include "platform/media/jpeg.h"
#include "platform/media/movie_probe.h"
#include "platform/photos/library.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"
#include "tests/support/run_program.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveOffered = "wait 1\nalert 0\nwait 3\nquit\n";
constexpr const char* kWrites = "write,pwrite64,writev,pwritev";
// The runs of a take are shared out over a few tests.
constexpr int kShares = 4;

struct Take {
    const char* name;
    photos::MediaType mediaType;
    const char* settings;
    const char* script;
    const char* tempFile;  // below Documents
    std::vector<const char*> alerts;  // what the person may be told when nothing was kept
};

const Take kTakes[] = {
    {"Photo", photos::MediaType::Image, R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})",
     "wait 2\ntap-view uiButtonRec\nwait 6\nquit\n", "temp_Photo2.jpg", {"Photo_Write_Error_Msg"}},
    {"Movie", photos::MediaType::Video, R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})",
     "wait 2\ntap-view uiButtonRec\nwait 2\ntap-view uiButtonRec\nwait 8\nquit\n", "output_TarvoCam.mov",
     {"Video_SaveError_Msg", "Save_iOsStop_Msg", "Video_StorageStop_Msg"}},
};

struct Share {
    const Take* take;
    int index;
};

void PrintTo(const Share& s, std::ostream* os) { *os << s.take->name << " share " << s.index; }

// A sanitizer's runtime probes memory by writing to a pipe of its own: the injected failures would
// land in those writes instead of the program's. The release build runs these tests.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

bool straceWorks() {
    return test_support::runProgram({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=write", "true"}) == 0;
}

class HeadlessWriteFaults : public ::testing::TestWithParam<Share> {
protected:
    void SetUp() override {
        if (!fs::exists(app_)) GTEST_SKIP() << "build TarvoCameraHD first";
        if (kSanitizedBuild) GTEST_SKIP() << "the sanitizer runtime's own writes would take the injected failures";
        if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
        app::setLanguage("en", kResources);
    }
    void TearDown() override { fs::remove_all(home_); }

    const Take& take() const { return *GetParam().take; }

    void freshHome() {
        fs::remove_all(home_);
        fs::create_directories(home_ / "Library/Preferences");
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << take().settings;
    }

    std::vector<std::string> appArgs(const std::string& script) {
        const fs::path file = home_ / "run.script";
        std::ofstream(file) << script;
        return {app_.string(), "--headless", "--lang", "en", "--home", home_.string(), "--script", file.string(),
                "--print-tree"};
    }

    test_support::RunResult runTraced(std::vector<std::string> strace) {
        freshHome();
        for (auto& a : appArgs(take().script)) strace.push_back(std::move(a));
        return test_support::runProgramCapture(strace, true);
    }

    // The most writes one thread of a clean run makes.
    int writesOfTheBusiestThread() {
        const fs::path trace = home_.parent_path() / (home_.filename().string() + "-trace.txt");
        const auto run = runTraced({"strace", "-f", "-qq", "--seccomp-bpf", "-o", trace.string(), "-e",
                                    std::string("trace=") + kWrites});
        std::map<std::string, int> perThread;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            if (line.find('(') != std::string::npos) ++perThread[line.substr(0, line.find(' '))];
        }
        fs::remove(trace);
        if (run.exitCode != 0) return 0;
        int most = 0;
        for (const auto& [tid, n] : perThread) most = std::max(most, n);
        return most;
    }

    // The run with the n-th write of every thread failing.
    test_support::RunResult runFailingWrite(int n) {
        return runTraced({"strace", "-f", "-qq", "--seccomp-bpf", "-o", "/dev/null", "-e", std::string("trace=") + kWrites,
                          "-e", std::string("inject=") + kWrites + ":error=ENOSPC:when=" + std::to_string(n)});
    }

    // A movie counts when it plays, up to where it was cut off; a photo when it decodes.
    static bool whole(photos::MediaType type, const fs::path& file) {
        if (type == photos::MediaType::Video) {
            return media::movieSeconds(file.string()) > 0 || media::movieSeconds(media::movieFragmentsPath(file.string())) > 0;
        }
        return !media::decodeJpegFile(file).empty();
    }

    // The takes of the library, each read whole; -1 when one does not read.
    int wholeTakes() {
        core::ManualQueue queue("photos");
        photos::LibraryConfig config = photos::LibraryConfig::underHome(home_);
        config.initialStatus = photos::AuthorizationStatus::Authorized;
        auto library = photos::Library::open(config, queue, std::make_shared<core::ManualClock>());
        if (!library) return -1;
        int count = 0;
        const photos::FetchResult rows = library->fetchAssets();
        for (const auto& a : rows.assets()) {
            const auto file = library->fileOf(a);
            if (a.mediaType != take().mediaType || !file || !whole(a.mediaType, *file)) return -1;
            ++count;
        }
        return count;
    }

    bool toldThePerson(const std::string& tree) const {
        return std::any_of(take().alerts.begin(), take().alerts.end(),
                           [&](const char* key) { return tree.find(app::localized(key)) != std::string::npos; });
    }

    const fs::path app_ = test_support::tarvoProgram();
    const fs::path home_ = makeTempHome();
};

TEST_P(HeadlessWriteFaults, NeverACrashNorATakeLost) {
    const int writes = writesOfTheBusiestThread();
    ASSERT_GT(writes, 0);
    const fs::path temp = home_ / "Documents" / take().tempFile;
    int runs = 0;
    int saved = 0;
    int recovered = 0;
    int refused = 0;
    for (int n = 1 + GetParam().index; n <= writes; n += kShares) {
        ++runs;
        SCOPED_TRACE(::testing::Message() << take().name << ": write " << n << " of " << writes << " failed");
        const auto run = runFailingWrite(n);
        // 1: a script line failed, as a tap does on a button an alert covers; a crash is -1.
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "the program crashed: " << run.exitCode;
        const int kept = wholeTakes();
        ASSERT_GE(kept, 0) << "the library holds something that does not read";
        ASSERT_LE(kept, 1);
        if (kept == 1) {
            ++saved;
            EXPECT_FALSE(fs::exists(temp));
            continue;
        }
        // A temporary file that holds nothing readable was never a take.
        if (fs::exists(temp) && whole(take().mediaType, temp)) {
            ASSERT_EQ(test_support::runProgramCapture(appArgs(kSaveOffered), true).exitCode, 0) << "nothing was offered";
            EXPECT_EQ(wholeTakes(), 1);
            ++recovered;
            continue;
        }
        EXPECT_TRUE(toldThePerson(run.out)) << run.out.substr(0, 2000);
        ++refused;
    }
    std::printf("injected write failures (%s, share %d of %d, %d writes): %d runs; saved %d, saved at the next start %d, "
                "refused with an alert %d\n",
                take().name, GetParam().index + 1, kShares, writes, runs, saved, recovered, refused);
}

std::vector<Share> shares(int from, int to) {
    std::vector<Share> all;
    for (const Take& t : kTakes) {
        for (int i = from; i < to; ++i) all.push_back({&t, i});
    }
    return all;
}

std::string shareName(const ::testing::TestParamInfo<Share>& info) {
    return std::string(info.param.take->name) + std::to_string(info.param.index);
}

// Every fourth write in the suite; the rest in the long campaign (scripts/kill-campaign), which
// runs the disabled tests too.
INSTANTIATE_TEST_SUITE_P(Takes, HeadlessWriteFaults, ::testing::ValuesIn(shares(0, 1)), shareName);
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreTakes, HeadlessWriteFaults, ::testing::ValuesIn(shares(1, kShares)), shareName);

}  // namespace
}  // namespace camera::testing
