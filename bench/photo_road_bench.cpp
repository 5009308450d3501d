// The peak memory of a 20-shot burst through the camera screen at 4032 x 3024 with the photo
// library in a temporary home. (One photo's time is photo_bench's.)
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/sound_player.h"
#include "platform/photos/library.h"
#include "platform/store/user_defaults.h"
#include "platform/system/application.h"
#include "platform/system/sandbox.h"
#include "platform/ui/window.h"

namespace {

std::filesystem::path makeTempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-photo-road-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A gradient frame with fully opaque alpha: the first channel rises left to right, the second top
// to bottom, and the third repeats every 256 steps along the diagonals, so the encoder gets real
// detail.
media::Image cameraFrame(int w, int h) {
    media::Image img = media::Image::create(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = img.row(y);
        for (int x = 0; x < w; ++x) {
            row[4 * x] = static_cast<std::uint8_t>(x * 255 / w);
            row[4 * x + 1] = static_cast<std::uint8_t>(y * 255 / h);
            row[4 * x + 2] = static_cast<std::uint8_t>((x + y) & 0xff);
            row[4 * x + 3] = 255;
        }
    }
    return img;
}

// A held shutter with burst on for 20 shots, frames at 30 fps from a camera that reuses buffers
// nobody holds, each photo composed, written and added to the library. Reports the process's peak
// resident size after the burst.
void BM_Burst20PeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration gets its own home and settings suite, with burst and the date stamp on
        // and GPS off, so every photo is stamped and none needs a location.
        const auto home = makeTempHome();
        sys::SandboxScope sandbox(sys::Sandbox::underHome(home));
        sys::currentSandbox().createFolders();
        auto defaults = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(defaults);
        SettingFile::setSettingBurst(true);
        SettingFile::setSettingDateInsert(true);
        SettingFile::setSettingGpsUse(false);

        auto clock = std::make_shared<core::ManualClock>();
        core::RunLoop loop(clock);
        core::MainLoopScope mainScope(loop);
        core::NotificationCenter center;
        sys::Application application(loop, center);
        core::LoopQueue libraryQueue(loop, "photo library");
        photos::LibraryConfig config = photos::LibraryConfig::underHome(home);
        config.initialStatus = photos::AuthorizationStatus::Authorized;
        std::shared_ptr<photos::Library> library = photos::Library::open(config, libraryQueue, clock);
        application.launch();
        ui::Window window(core::Size{390, 844}, 1);
        camera::CameraServices services{.loop = loop,
                                        .center = center,
                                        .application = application,
                                        .cameraSystem = nullptr,
                                        .audioSession = nullptr,
                                        .photoLibrary = library,
                                        .soundPlayer = std::make_shared<media::SoundPlayer>(media::SoundPlayer::Output::Silent),
                                        .urlOpener = nullptr,
                                        .deviceProfile = {}};
        auto vc = std::make_shared<camera::ViewController>(std::move(services));
        window.rootView().addSubview(vc->view());
        vc->setup.i_NowCameraPosi = camera::CameraPosiPhoto;
        vc->rotation.orientationNow = 1;
        vc->capture.i_captureSkipCnt = 3;
        vc->capture.i_VideoOrgWidth = 4032;
        vc->capture.i_VideoOrgHeight = 3024;
        vc->capture.i_VideoWidth = 4032;
        vc->capture.i_VideoHeight = 3024;

        // Three buffers in turn, each drawn again only when the screen let it go.
        std::vector<media::Image> pool;
        std::uint64_t index = 0;
        // Every 1/30 s of loop time a frame is handed over in a buffer that only the pool still
        // holds (use count 1); when none is free a new one is added, so `pool.size()` ends up as
        // the most buffers held at once.
        core::Timer camera = loop.scheduleRepeating(1.0 / 30.0, [&] {
            media::Image* free = nullptr;
            for (auto& b : pool) {
                if (b.useCount() == 1) free = &b;
            }
            if (!free) {
                pool.push_back(cameraFrame(4032, 3024));
                free = &pool.back();
            }
            vc->captureOutput(capture::VideoFrame{*free, clock->now(), ++index});
        });
        // Frames run for 0.2 s before the shutter is pressed, so the screen has frames in hand
        // when the burst starts.
        loop.runFor(0.2);
        vc->actBtnRecPhoto();
        while (library->assetCount() < 20 && clock->now() < core::Nanos{60'000'000'000}) loop.runFor(0.1);
        vc->actBtnRecPhotoStop();
        // The timer is stopped before the counters are read, so no further frames arrive after the
        // burst.
        camera.invalidate();
        if (library->assetCount() < 20) state.SkipWithError("the burst did not take 20 photos");

        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // On Linux `ru_maxrss` is in kilobytes, so dividing by 1024 gives megabytes, for example
        // 512000 gives 500.
        state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.counters["photos"] = static_cast<double>(library->assetCount());
        state.counters["camera_buffers"] = static_cast<double>(pool.size());

        // Teardown goes from the screen to the settings to the folder: the screen's work is ended
        // and the controller released while the defaults are still set, and the home is removed
        // last.
        vc->subProcEnd();
        vc->view()->removeFromSuperview();
        vc.reset();
        SettingFile::setDefaults(nullptr);
        std::filesystem::remove_all(home);
    }
}
// One iteration only: `ru_maxrss` is the process's peak and never falls, so a second iteration
// would only repeat the first one's figure.
BENCHMARK(BM_Burst20PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
