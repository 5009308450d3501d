// A movie is written in fragments: what was written before the process was killed or the disk
// refused more bytes still plays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/media/movie_probe.h"
#include "platform/media/movie_writer.h"
#include "tests/platform/media/movie_probe.h"
#include "tests/support/movie_decode.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using movie_test::kFramePeriod;

// A plain picture, or noise that compresses badly and so fills a file quickly.
media::Image frameNumber(int n, bool noisy) {
    media::Image img = media::Image::create(320, 240);
    img.fill(static_cast<std::uint8_t>(n * 3), 90, static_cast<std::uint8_t>(255 - n));
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(n);
    for (int y = 0; noisy && y < img.height(); ++y) {
        for (int i = 0; i < img.width() * 4; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            img.row(y)[i] = static_cast<std::uint8_t>(x);
        }
    }
    return img;
}

// Frames and sound for `seconds` of movie, as fast as the encoder takes them.
void feed(media::MovieWriter& writer, double seconds, bool noisy = false) {
    std::vector<std::int16_t> sound(1600);
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<std::int16_t>(6000 * std::sin(i * 0.06));
    const int frames = static_cast<int>(seconds * 30);
    for (int i = 0; i < frames; ++i) {
        if (!writer.appendVideo(frameNumber(i, noisy), i * kFramePeriod)) return;
        writer.appendAudio(sound.data(), sound.size(), 48000, 1, i * kFramePeriod);
    }
}

media::MovieSettings small() {
    media::MovieSettings s;
    s.width = 320;
    s.height = 240;
    s.waitWhenFull = true;
    return s;
}

class MovieFragments : public ::testing::Test {
protected:
    const TempDir folder_{"movie-fragments"};
    const fs::path dir_ = folder_.path();

    // Runs `body` in a forked child and returns its wait status.
    static int inChild(const std::function<void()>& body) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // Records `seconds` of movie to `file` in a child that is then killed; its wait status.
    static int recordThenKill(const std::string& file, double seconds) {
        return inChild([&] {
            media::MovieWriter writer(small());
            writer.start(file, {});
            feed(writer, seconds);
            raise(SIGKILL);
        });
    }
};

TEST_F(MovieFragments, ARecordingKilledAfterSevenSecondsPlaysForAtLeastFive) {
    const std::string file = (dir_ / "killed.mov").string();
    const int status = recordThenKill(file, 7.2);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // What a restart does with a movie left unfinished.
    EXPECT_GE(media::salvageMovie(file), 5.0);
    EXPECT_FALSE(fs::exists(media::movieFragmentsPath(file)));
    const auto info = movie_test::probe(file);
    ASSERT_FALSE(info.is_null()) << "ffprobe cannot read the killed movie";
    const auto video = movie_test::stream(info, "video");
    const auto audio = movie_test::stream(info, "audio");
    ASSERT_FALSE(video.is_null());
    ASSERT_FALSE(audio.is_null());
    EXPECT_EQ(video.value("codec_name", ""), "h264");
    EXPECT_GE(movie_test::seconds(info["format"], "duration"), 5.0) << info.dump();
}

// Where the last fragment's `moof` box begins, and its size; found by its type's bytes.
std::pair<std::size_t, std::size_t> lastFragmentBox(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t type = bytes.rfind("moof");
    if (type == std::string::npos || type < 4) return {0, 0};
    const auto* size = reinterpret_cast<const unsigned char*>(bytes.data() + type - 4);
    return {type - 4, (std::size_t{size[0]} << 24) | (size[1] << 16) | (size[2] << 8) | size[3]};
}

// A disk that fills (or a kill) in the middle of a fragment's writes leaves its last box shorter
// than its header says: the fragments before it still make the movie.
TEST_F(MovieFragments, AFragmentCutOffInItsWritesIsLeftOutAndTheRestPlays) {
    const std::string killed = (dir_ / "killed.mov").string();
    const int status = recordThenKill(killed, 9.2);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::string whole = media::movieFragmentsPath(killed);
    // The fragments before the last hold all but its 2 s.
    const double kept = media::movieSeconds(whole) - 2.1;
    ASSERT_GT(kept, 1.9);
    const auto [moof, moofSize] = lastFragmentBox(whole);
    ASSERT_GT(moof, 0u);
    ASSERT_GT(moofSize, 8u);
    const struct {
        const char* name;
        std::size_t length;
    } cuts[] = {
        {"in the moof's header", moof + 3},
        {"in the moof", moof + moofSize / 2},
        {"after the moof", moof + moofSize},
        {"in the mdat's header", moof + moofSize + 5},
        {"in the mdat", static_cast<std::size_t>(fs::file_size(whole)) - 1000},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const std::string file = (dir_ / "cut.mov").string();
        fs::remove(file);
        fs::copy_file(whole, media::movieFragmentsPath(file), fs::copy_options::overwrite_existing);
        fs::resize_file(media::movieFragmentsPath(file), cut.length);
        // A movie file without its index, as the recording leaves it.
        std::ofstream(file) << "no index";
        EXPECT_GE(media::salvageMovie(file), kept);
        EXPECT_FALSE(fs::exists(media::movieFragmentsPath(file)));
        const auto info = movie_test::probe(file);
        ASSERT_FALSE(info.is_null()) << "ffprobe cannot read the salvaged movie";
        EXPECT_EQ(movie_test::stream(info, "video").value("codec_name", ""), "h264");
        EXPECT_GE(movie_test::seconds(info["format"], "duration"), kept) << info.dump();
    }
}

TEST_F(MovieFragments, AWriteThatFailsEndsTheMovieWithWhatWasWrittenPlayable) {
    const std::string file = (dir_ / "limited.mov").string();
    // The file may not grow past 4 MiB: every write beyond fails as on a full disk, inside a
    // fragment after the first whole ones.
    const int status = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4 << 20, 4 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 0;
        {
            // The writer's thread is joined before the child ends.
            media::MovieWriter writer(small());
            writer.start(file, {});
            feed(writer, 60, true);
            const auto r = writer.finishAndWait();
            code = r.error.empty() ? 3 : r.playable ? 0 : 4;
        }
        _exit(code);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no error reported, 4: not found playable";
    const auto info = movie_test::probe(file);
    ASSERT_FALSE(info.is_null());
    EXPECT_GT(movie_test::seconds(info["format"], "duration"), 0.5) << info.dump();
}

// A disk that fills while a fragment is being written: the movie the writer's end leaves keeps
// the whole fragments before it and plays cleanly; one cut off inside its first fragment keeps
// nothing at all.
TEST_F(MovieFragments, AWriteFailingInsideAFragmentKeepsOnlyTheWholeFragmentsBefore) {
    const struct {
        const char* name;
        int frame;           // the disk fills as this frame is encoded
        std::size_t extra;   // bytes the fragments file may still grow by from then
        double keptSeconds;  // of the whole fragments before; 0 for none
    } cases[] = {
        {"first fragment, at its start", 5, 0, 0.0},
        {"first fragment, in its moof's header", 5, 3, 0.0},
        {"first fragment, in its media", 5, 8000, 0.0},
        {"second fragment, at its start", 110, 0, 2.0},
        {"second fragment, in its moof's header", 110, 3, 2.0},
        {"second fragment, in its media", 110, 8000, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir_ / "limited.mov").string();
        const int status = inChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            media::MovieSettings settings = small();
            int frame = 0;
            settings.beforeEachFrame = [&] {
                if (frame++ != c.frame) return;
                const rlim_t at = fs::file_size(media::movieFragmentsPath(file)) + c.extra;
                const rlimit limit{at, at};
                setrlimit(RLIMIT_FSIZE, &limit);
            };
            int code = 0;
            {
                media::MovieWriter writer(settings);
                writer.start(file, {});
                feed(writer, 8, true);
                const auto r = writer.finishAndWait();
                code = r.error.empty()                              ? 3
                       : r.playable != (c.keptSeconds > 0)         ? 4
                       : std::abs(r.durationSeconds - c.keptSeconds) > 0.2 ? 5
                                                                   : 0;
            }
            _exit(code);
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no error, 4: wrongly (not) playable, 5: not the whole fragments' length";
        EXPECT_FALSE(fs::exists(media::movieFragmentsPath(file)));
        if (c.keptSeconds == 0) {
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        EXPECT_EQ(test_support::movieDecodeErrors(file), "");
        EXPECT_NEAR(movie_test::seconds(movie_test::probe(file)["format"], "duration"), c.keptSeconds, 0.2);
        fs::remove(file);
    }
}

TEST_F(MovieFragments, FragmentsThatCannotBeWrittenEndTheMovieWithAnError) {
    const std::string file = (dir_ / "nofragments.mov").string();
    // A folder in the fragments file's place: it cannot be opened for writing.
    fs::create_directories(media::movieFragmentsPath(file));
    const int status = inChild([&] {
        int code = 0;
        {
            media::MovieWriter writer(small());
            writer.start(file, {});
            feed(writer, 1.0);
            const auto r = writer.finishAndWait();
            code = r.error.empty() ? 3 : r.playable ? 4 : 0;
        }
        _exit(code);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the writer crashed: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no error reported, 4: said to be playable";
}

TEST_F(MovieFragments, AFinishedMovieLeavesNoFragmentsBehind) {
    const std::string file = (dir_ / "finished.mov").string();
    media::MovieWriter writer(small());
    writer.start(file, {});
    feed(writer, 2.5);
    const auto r = writer.finishAndWait();
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(r.playable);
    EXPECT_FALSE(fs::exists(media::movieFragmentsPath(file)));
    EXPECT_NEAR(media::movieSeconds(file), 2.5, 0.1);
}

}  // namespace
