// A recording cut off in the middle of a fragment of its fragments file, on both ways its movie
// reaches the library: the end of the recording (a disk that fills while a fragment is written)
// and the recovery at the next start (a kill, the fragments file then cut short). The movie saved
// keeps the whole fragments only, decodes frame by frame without an error, and the library holds
// its length, and it is dated by the start of its recording, not by the recovery. A recording cut
// off inside its first fragment keeps nothing: it is never offered, its files go, and the user is
// told.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media/movie_probe.h"
#include "tests/app/camera/fixtures/KilledRuns.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"
#include "tests/support/movie_decode.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

// When the killed recording started: a day before the starts that recover it.
const std::chrono::system_clock::time_point kRecordingStart =
    core::ManualClock::defaultWallStart() - std::chrono::hours(24);

struct Box {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    std::string type;
};

// The file's top-level boxes with 32-bit sizes, as far as they are whole.
std::vector<Box> topBoxes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Box> boxes;
    for (std::uint64_t at = 0; at + 8 <= bytes.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::uint64_t size = (std::uint64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (size < 8 || at + size > bytes.size()) break;
        boxes.push_back({at, size, bytes.substr(at + 4, 4)});
        at += size;
    }
    return boxes;
}

// The n-th box of a type (from 0); a box of size 0 when there is none.
Box nthBox(const std::vector<Box>& boxes, const std::string& type, int n) {
    for (const Box& b : boxes) {
        if (b.type == type && n-- == 0) return b;
    }
    return {};
}

// What a start on the home found and saved.
struct Restart {
    std::vector<std::string> messages;  // of every alert, in order
    int movies = 0;
    double librarySeconds = 0;   // the length the library holds for the movie
    double probedSeconds = 0;    // ffprobe's length of the movie's file
    std::string decodeErrors;    // ffmpeg's while decoding it frame by frame
    bool leftovers = false;      // the temporary movie or its fragments are still there
    std::map<std::string, std::string> createDates;  // exiftool's of the movie's file
    photos::TimePoint libraryDate;                   // the library's of the movie
};

Restart restartAndSave(const fs::path& home) {
    Restart r;
    ScreenHarness h(home, false);
    h.showScreen();
    for (int round = 0; round < 6 && h.frontAlert(); ++round) {
        r.messages.push_back(h.frontMessage());
        h.press(0);
        h.run(1.0);
    }
    const photos::FetchResult assets = h.library_->fetchAssets();
    for (const auto& a : assets.assets()) {
        if (a.mediaType != photos::MediaType::Video) continue;
        ++r.movies;
        r.librarySeconds = a.duration;
        const fs::path file = *h.library_->fileOf(a);
        r.probedSeconds = videotest::probeDuration(videotest::probe(file)).value_or(0.0);
        r.decodeErrors = test_support::movieDecodeErrors(file.string());
        r.createDates = videotest::movieCreateDates(file);
        r.libraryDate = a.creationDate;
    }
    r.leftovers = fs::exists(h.tempMovie()) || fs::exists(media::movieFragmentsPath(h.tempMovie().string()));
    return r;
}

std::string lostMessage() { return app::localized("Video_SaveError_Msg") + "\n(cd4)"; }

bool contains(const std::vector<std::string>& messages, const std::string& m) {
    return std::find(messages.begin(), messages.end(), m) != messages.end();
}

// The movie kept, as expected: whole fragments of 2 s, or nothing and word of it.
void expectKept(const Restart& r, double seconds) {
    EXPECT_FALSE(r.leftovers);
    if (seconds == 0) {
        EXPECT_EQ(r.movies, 0);
        EXPECT_FALSE(contains(r.messages, app::localized("VideoRecovery_Msg")));
        EXPECT_TRUE(contains(r.messages, lostMessage())) << ::testing::PrintToString(r.messages);
        return;
    }
    ASSERT_EQ(r.movies, 1);
    EXPECT_EQ(r.decodeErrors, "");
    EXPECT_NEAR(r.probedSeconds, seconds, 0.2);
    EXPECT_NEAR(r.librarySeconds, r.probedSeconds, 0.05);
    EXPECT_EQ(r.createDates, videotest::twoTrackCreateDates(kRecordingStart));
    EXPECT_EQ(videotest::utcDateText(r.libraryDate), videotest::utcDateText(kRecordingStart));
}

class CutOffMovie : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(home_); }
    const fs::path home_ = makeTempHome();
};

TEST_F(CutOffMovie, TheRecoveryAtTheNextStartSavesOnlyWholeFragments) {
    const fs::path recorded = home_ / "recorded";
    const int status = runChild(recorded, [](ScreenHarness& h) {
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
        h.showScreen();
        h.clock_->setWallStart(kRecordingStart - std::chrono::nanoseconds(h.clock_->now()));
        h.vc_->actBtnRec();
        h.run(5.2);
        if (!h.vc_->video.b_RecFlg) return 3;
        raise(SIGKILL);
        return 4;
    });
    ASSERT_TRUE(killedBySigkill(status)) << status;
    const fs::path fragments = media::movieFragmentsPath((recorded / "Documents" / "output_TarvoCam.mov").string());
    const std::vector<Box> boxes = topBoxes(fragments);
    const Box first = nthBox(boxes, "moof", 0);
    const Box firstMedia = nthBox(boxes, "mdat", 0);
    const Box second = nthBox(boxes, "moof", 1);
    const Box secondMedia = nthBox(boxes, "mdat", 1);
    ASSERT_GT(secondMedia.size, 0u) << "two whole fragments in 5.2 s of recording";
    const struct {
        const char* name;
        std::uint64_t length;
        double keptSeconds;
    } cuts[] = {
        {"at the first fragment's start", first.at, 0.0},
        {"in the first fragment's header", first.at + 3, 0.0},
        {"in the first fragment's media", firstMedia.at + firstMedia.size / 2, 0.0},
        {"at the second fragment's start", second.at, 2.0},
        {"in the second fragment's header", second.at + 3, 2.0},
        {"in the second fragment's media", secondMedia.at + secondMedia.size / 2, 2.0},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const fs::path home = home_ / "cut";
        fs::remove_all(home);
        fs::copy(recorded, home, fs::copy_options::recursive);
        fs::resize_file(media::movieFragmentsPath((home / "Documents" / "output_TarvoCam.mov").string()), cut.length);
        expectKept(restartAndSave(home), cut.keptSeconds);
    }
}

}  // namespace
}  // namespace camera::testing
