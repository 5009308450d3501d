#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/camera/CameraSeams.h"
#include "app/camera/CameraServices.h"
#include "app/camera/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/capture/audio_session.h"
#include "platform/capture/camera_factory.h"
#include "platform/capture/camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/sound_player.h"
#include "platform/photos/library.h"
#include "platform/store/user_defaults.h"
#include "platform/system/application.h"
#include "platform/system/device_profile.h"
#include "platform/system/sandbox.h"
#include "platform/system/url_opener.h"
#include "platform/ui/alert.h"
#include "platform/ui/window.h"

extern char** environ;

namespace camera::videotest {

inline const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

inline std::filesystem::path makeTempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-video-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// Runs a program from an argument vector; its exit code (-1 when it did not exit normally) and
// what it wrote to standard output.
struct RunResult {
    int exitCode = -1;
    std::string out;
};

inline RunResult runArgv(const std::vector<std::string>& args) {
    const std::filesystem::path outFile =
        std::filesystem::temp_directory_path() / ("tarvo-video-out-" + std::to_string(::getpid()) + ".txt");
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    RunResult result;
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    result.out = ss.str();
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    return result;
}

// A one-second H.264 movie made once with the ffmpeg program and copied where asked.
inline bool smallMovie(const std::filesystem::path& file) {
    static const std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("tarvo-video-movie-" + std::to_string(::getpid()) + ".mov");
    if (!std::filesystem::exists(made)) {
        const RunResult r = runArgv({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=duration=1:size=64x64:rate=10", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                     made.string()});
        if (r.exitCode != 0) return false;
    }
    std::error_code ec;
    std::filesystem::copy_file(made, file, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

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

struct HarnessOptions {
    photos::AuthorizationStatus libraryStatus = photos::AuthorizationStatus::Authorized;
    double backgroundTimeAllowed = 30.0;
};

// The camera screen in video mode in a headless window on the manual clock, with the synthetic
// camera and a real photo library below a temporary home (its queue on the main loop).
class VideoScreen {
public:
    explicit VideoScreen(HarnessOptions options = {})
        : home_(makeTempHome()),
          sandbox_(sys::Sandbox::underHome(home_)),
          clock_(std::make_shared<core::ManualClock>()),
          loop_(clock_),
          mainLoop_(loop_),
          application_(loop_, center_, options.backgroundTimeAllowed) {
        sys::currentSandbox().createFolders();
        app::setLanguage("en", kResources);
        store_ = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(store_);
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
        libraryQueue_ = std::make_shared<core::LoopQueue>(loop_, "photo library");
        photos::LibraryConfig config = photos::LibraryConfig::underHome(home_);
        config.initialStatus = options.libraryStatus;
        config.answer = options.libraryStatus;
        library_ = photos::Library::open(config, *libraryQueue_, clock_);
    }

    ~VideoScreen() {
        window_.reset();
        vc_.reset();
        loop_.runPending();
        library_.reset();
        SettingFile::setDefaults(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    void show(double settle = 1.5) {
        auto profile = sys::loadDeviceProfile(sys::kDefaultDeviceProfile, kResources);
        ASSERT_TRUE(profile);
        device_.emplace(*profile);
        capture::Error error;
        cameras_ = capture::makeCameraSystem(loop_, "synthetic", profile->cameraCatalogue, nullptr, error);
        ASSERT_TRUE(cameras_) << error.message;
        CameraServices services{
            .loop = loop_,
            .center = center_,
            .application = application_,
            .cameraSystem = cameras_,
            .audioSession = std::make_shared<capture::AudioSession>(loop_),
            .photoLibrary = library_,
            .soundPlayer = std::make_shared<media::SoundPlayer>(media::SoundPlayer::Output::Silent),
            .urlOpener = std::make_shared<sys::RecordingUrlOpener>(),
            .deviceProfile = *profile,
            .makeSerialQueue = [this](const std::string& label) -> std::shared_ptr<core::SerialQueue> {
                return std::make_shared<core::LoopQueue>(loop_, label);
            },
        };
        window_ = std::make_unique<ui::Window>(profile->screenSize, 1.0);
        application_.launch();
        vc_ = std::make_shared<ViewController>(std::move(services));
        window_->setRootViewController(vc_);
        loop_.runFor(settle);
        ASSERT_EQ(vc_->setup.i_NowCameraPosi, CameraPosiVideo);
    }

    void run(double seconds) { loop_.runFor(seconds); }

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
    std::filesystem::path tempMovie() const { return sys::currentSandbox().documents / "output_TarvoCam.mov"; }
    std::filesystem::path pictures() const { return sys::currentSandbox().photoLibrary; }

    std::filesystem::path home_;
    sys::SandboxScope sandbox_;
    std::shared_ptr<core::ManualClock> clock_;
    core::RunLoop loop_;
    core::MainLoopScope mainLoop_;
    core::NotificationCenter center_;
    sys::Application application_;
    std::shared_ptr<store::UserDefaults> store_;
    std::shared_ptr<core::LoopQueue> libraryQueue_;
    std::shared_ptr<photos::Library> library_;
    std::optional<sys::DeviceScope> device_;
    std::shared_ptr<capture::CameraSystem> cameras_;
    std::unique_ptr<ui::Window> window_;
    std::shared_ptr<ViewController> vc_;
};

// What ffprobe says of a movie: "codec_type=codec_name" lines, the duration, tags and side data.
inline std::string probe(const std::filesystem::path& file) {
    return runArgv({"ffprobe", "-v", "error", "-show_entries",
                    "stream=codec_type,codec_name:stream_side_data=rotation:format=duration:format_tags",
                    "-of", "default=noprint_wrappers=1", file.string()})
        .out;
}

inline std::optional<double> probeDuration(const std::string& probed) {
    const auto at = probed.find("duration=");
    if (at == std::string::npos) return std::nullopt;
    return std::stod(probed.substr(at + 9));
}

}  // namespace camera::videotest
