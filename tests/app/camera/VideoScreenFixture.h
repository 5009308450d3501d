#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RecoveryMedia.h"
#include "ScreenHarness.h"
#include "app/camera/CameraSeams.h"
#include "tests/support/run_program.h"

namespace camera::videotest {

using testing::HarnessOptions;
using testing::makeTempHome;
using testing::smallMovie;

// A location service with a fix.
class FixedLocation final : public LocationService {
public:
    FixedLocation(float lat, float lon) : lat_(lat), lon_(lon) {}
    void outMsdLocationReqest() override {}
    void outMsdLocationStart() override {}
    void outMsdLocationStop() override {}
    std::string GpsIdo() const override { return std::to_string(lat_); }
    float GpsLocationIdo() const override { return lat_; }
    float GpsLocationKeido() const override { return lon_; }

private:
    float lat_;
    float lon_;
};

// The camera screen in video mode (see ScreenHarness), on a temporary home removed at the end;
// the library's access is granted unless the options say otherwise.
class VideoScreen : public testing::ScreenHarness {
public:
    explicit VideoScreen(HarnessOptions options = {})
        : ScreenHarness(makeTempHome(), true, videoOptions(options)) {
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
    }

    void show(double settle = 1.5) {
        showScreen(settle);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(vc_->setup.i_NowCameraPosi, CameraPosiVideo);
    }

    // Presses the first button of every alert in front, oldest first; their messages.
    std::vector<std::string> drainAlerts() {
        std::vector<std::string> messages;
        while (const ui::Alert* a = window_->alerts().front()) {
            messages.push_back(a->message);
            window_->alerts().press(0);
        }
        return messages;
    }

    bool recording() const { return vc_->capture.movieFileOutput && vc_->capture.movieFileOutput->isRecording(); }
    std::filesystem::path pictures() const { return sys::currentSandbox().photoLibrary; }

private:
    static HarnessOptions videoOptions(HarnessOptions options) {
        if (!options.libraryStatus) options.libraryStatus = photos::AuthorizationStatus::Authorized;
        options.tutorialSeen = false;
        return options;
    }
};

// What ffprobe says of a movie: "codec_type=codec_name" lines, the duration, tags and side data.
inline std::string probe(const std::filesystem::path& file) {
    return test_support::runProgramCapture(
               {"ffprobe", "-v", "error", "-show_entries",
                "stream=codec_type,codec_name:stream_side_data=rotation:format=duration:format_tags", "-of",
                "default=noprint_wrappers=1", file.string()})
        .out;
}

inline std::optional<double> probeDuration(const std::string& probed) {
    const auto at = probed.find("duration=");
    if (at == std::string::npos) return std::nullopt;
    return std::stod(probed.substr(at + 9));
}

}  // namespace camera::videotest
