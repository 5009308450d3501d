// FFmpeg's own messages: a probe of what may be no movie says nothing, while every other thread
// (an encoder with a real error) is still heard.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/media/ffmpeg_log.h"
#include "platform/media/movie_probe.h"
#include "tests/support/temp_dir.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

namespace fs = std::filesystem;

// What the process writes to its error output while `work` runs.
std::string errorOutputOf(const std::function<void()>& work) {
    std::string name = (fs::temp_directory_path() / "ffmpeg-log-XXXXXX").string();
    const int file = ::mkstemp(name.data());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    std::ifstream in(name);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(name);
    return text;
}

// A QuickTime file that was never finished, in `dir`: its type box, then data without an index.
fs::path movieWithoutIndex(const fs::path& dir) {
    const fs::path file = dir / "no-index.mov";
    const char bytes[] = "\0\0\0\x14" "ftypqt  \0\0\x02\0qt  " "\0\0\0\x10" "mdat12345678";
    std::ofstream(file, std::ios::binary).write(bytes, sizeof bytes - 1);
    return file;
}

TEST(FfmpegLog, ProbingAFileThatIsNoMovieSaysNothing) {
    const TempDir dir("ffmpeg-log");
    const fs::path file = movieWithoutIndex(dir.path());
    double seconds = -1;
    EXPECT_EQ(errorOutputOf([&] { seconds = media::movieSeconds(file.string()); }), "");
    EXPECT_EQ(seconds, 0.0);
    // The same file left by a recording at the next start.
    EXPECT_EQ(errorOutputOf([&] { seconds = media::salvageMovie(file.string()); }), "");
    EXPECT_EQ(seconds, 0.0);
}

TEST(FfmpegLog, OtherThreadsAndLaterMessagesAreStillHeard) {
    const std::string said = errorOutputOf([] {
        std::atomic<bool> quietNow = false;
        std::atomic<bool> spoken = false;
        std::thread encoder([&] {
            while (!quietNow) std::this_thread::yield();
            av_log(nullptr, AV_LOG_ERROR, "an encoder's error\n");
            spoken = true;
        });
        {
            const media::QuietFfmpegLog quiet;
            quietNow = true;
            av_log(nullptr, AV_LOG_ERROR, "a probe's complaint\n");
            while (!spoken) std::this_thread::yield();
        }
        encoder.join();
        av_log(nullptr, AV_LOG_ERROR, "after the probe\n");
    });
    EXPECT_NE(said.find("an encoder's error"), std::string::npos) << said;
    EXPECT_NE(said.find("after the probe"), std::string::npos) << said;
    EXPECT_EQ(said.find("a probe's complaint"), std::string::npos) << said;
}

}  // namespace
