// The library browser: opening it on a small and on a large library (time to the first final
// picture, and the picture memory its pages hold), the first picture of a 12-megapixel photo at
// the browser's 2000 x 2000 request, and real-time playback of a 1080p movie the application made.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/screens/CameraRollController.h"
#include "app/screens/CameraRollScrollView.h"
#include "app/shared/SettingFile.h"
#include "bench/sample_photo.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/movie_player.h"
#include "platform/media/movie_writer.h"
#include "platform/photos/image_manager.h"
#include "platform/photos/library.h"
#include "platform/store/user_defaults.h"
#include "platform/system/sandbox.h"
#include "platform/ui/window.h"

namespace {

namespace fs = std::filesystem;

// The 4032 x 3024 photo: the file named by TARVO_BENCH_PHOTO (so that another decoder can read
// the same one), else one made here.
const std::vector<std::uint8_t>& bigPhoto() {
    // Built once per process, on the first call.
    static const auto jpeg = [] {
        if (const char* path = std::getenv("TARVO_BENCH_PHOTO")) {
            std::ifstream in(path, std::ios::binary);
            return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return samplePhotoJpeg(4032, 3024);
    }();
    return jpeg;
}

fs::path benchHome(const std::string& name) {
    // The process id keeps concurrent runs apart; the name keeps libraries and the movie apart.
    return fs::temp_directory_path() / ("tarvo-browser-bench-" + std::to_string(::getpid()) + "-" + name);
}

// A library of `count` assets below its own home: small photos, then two 4032 x 3024 ones newest.
struct BenchLibrary {
    explicit BenchLibrary(int count)
        : home(benchHome(std::to_string(count))), sandbox(sys::Sandbox::underHome(home)), loop(clock), scope(loop) {
        sys::currentSandbox().createFolders();
        store = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        // Process-wide defaults, cleared again in the destructor.
        SettingFile::setDefaults(store);
        photos::LibraryConfig config = photos::LibraryConfig::underHome(home);
        config.initialStatus = photos::AuthorizationStatus::Authorized;
        library = photos::Library::open(config, *libraryQueue, clock);
        const auto small = samplePhotoJpeg(64, 48);
        library->performChanges(
            [&](photos::ChangeRequests& r) {
                // For 10 assets: eight small photos, then the two large ones added last.
                for (int i = 0; i < count - 2; ++i) r.createAssetFromImageData(small);
                r.createAssetFromImageData(bigPhoto());
                r.createAssetFromImageData(bigPhoto());
            },
            {});
        // Waits for the library's queue to finish, then runs the main loop so its callbacks are
        // delivered before the window exists.
        libraryQueue->waitIdle();
        loop.runPending();
        window = std::make_unique<ui::Window>(ui::Size{375, 667}, 1.0);
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
    }
    ~BenchLibrary() {
        // Torn down before the home folder is removed.
        window.reset();
        root.reset();
        library.reset();
        SettingFile::setDefaults(nullptr);
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    // Opens the browser, waits for the first final picture of the page on screen; closes it.
    // Returns the seconds to that picture; `bytes` is what the pages' pictures hold then.
    double openOnce(std::size_t& bytes) {
        const auto start = std::chrono::steady_clock::now();
        auto images = std::make_shared<photos::ImageManager>(library->folder(), *decodeQueue, *mainQueue);
        screens::CameraRollServices services{.loop = loop, .center = center, .mainQueue = mainQueue,
                                             .photoLibrary = library, .imageManager = images};
        auto browser = std::make_shared<screens::CameraRollController>(services);
        root->present(browser, false);
        // Spins until the page on screen shows a picture at least 2000 wide: a 4032 x 3024 photo
        // fitted into 2000 x 2000 is 2000 x 1500.
        for (;;) {
            loop.runPending();
            const auto page = browser->pageAt(browser->currentPage());
            const auto view = page ? page->imageView() : nullptr;
            if (view && view->image().size().width >= 2000) break;
            std::this_thread::yield();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = 0;
        for (int i = 0; i < static_cast<int>(browser->assets().size()); ++i) {
            if (const auto page = browser->pageAt(i); page && page->imageView()) {
                const auto s = page->imageView()->image().size();
                // Counted at 4 bytes a pixel, so a 2000 x 1500 picture is 12,000,000 bytes; pages
                // without an image view add nothing.
                bytes += static_cast<std::size_t>(s.width * s.height * 4);
            }
        }
        // Closes the browser and lets decoding settle, so the next iteration starts from the same
        // state.
        browser->actBtnBack();
        loop.runFor(0.5);
        decodeQueue->waitIdle();
        loop.runPending();
        return seconds;
    }

    fs::path home;
    sys::SandboxScope sandbox;
    std::shared_ptr<core::RealClock> clock = std::make_shared<core::RealClock>();
    core::RunLoop loop;
    core::MainLoopScope scope;
    core::NotificationCenter center;
    std::shared_ptr<core::ThreadQueue> libraryQueue = std::make_shared<core::ThreadQueue>("photo library");
    std::shared_ptr<core::ThreadQueue> decodeQueue = std::make_shared<core::ThreadQueue>("image decoding");
    std::shared_ptr<core::LoopQueue> mainQueue = std::make_shared<core::LoopQueue>(loop, "main");
    std::shared_ptr<store::UserDefaults> store;
    std::shared_ptr<photos::Library> library;
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

void BM_BrowserOpenToFirstFinalPicture(benchmark::State& state) {
    BenchLibrary lib(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    // With manual time, only openOnce's own measurement counts; pageBytes reports the last
    // iteration.
    for (auto _ : state) state.SetIterationTime(lib.openOnce(bytes));
    state.counters["pageBytes"] = static_cast<double>(bytes);
}

void BM_FirstPicture2000(benchmark::State& state) {
    // Loads or builds the photo before timing starts.
    bigPhoto();
    for (auto _ : state) {
        auto image = photos::decodeJpegForTarget(bigPhoto(), photos::PixelSize{2000, 2000}, photos::ContentMode::AspectFit);
        benchmark::DoNotOptimize(image);
    }
}

// What `djpeg -scale 1/2` does inside: the decoder's half-size DCT scaling, nothing more.
void BM_TurboHalfScaleDecode(benchmark::State& state) {
    const auto& jpeg = bigPhoto();
    tjhandle h = tjInitDecompress();
    // Half of 4032 x 3024 at 3 bytes a pixel; asking for 2016 x 1512 is what makes the decoder
    // choose the 1/2 scale.
    std::vector<std::uint8_t> out(2016 * 1512 * 3);
    for (auto _ : state) {
        tjDecompress2(h, jpeg.data(), jpeg.size(), out.data(), 2016, 0, 1512, TJPF_RGB, TJFLAG_ACCURATEDCT);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(h);
}

// A 1920 x 1080 30 fps movie through the application's writer, made once.
const fs::path& movie1080() {
    static const fs::path file = [] {
        const fs::path path = benchHome("movie") / "movie.mov";
        fs::create_directories(path.parent_path());
        media::MovieSettings s;
        s.waitWhenFull = true;
        media::MovieWriter writer(s);
        writer.start(path.string(), {});
        media::Image frame = media::Image::create(1920, 1080);
        for (int i = 0; i < 90; ++i) {
            // A fresh buffer for each frame, so a frame already handed to the writer keeps its
            // pixels.
            frame = frame.clone();
            frame.fill(static_cast<std::uint8_t>(i * 2), 90, static_cast<std::uint8_t>(200 - i), 255);
            // Timestamps in nanoseconds from one second: frame 30 falls at 2 s, and the 90 frames
            // span three seconds.
            writer.appendVideo(frame, 1'000'000'000 + static_cast<core::Nanos>(i) * 1'000'000'000 / 30);
        }
        writer.finishAndWait();
        return path;
    }();
    return file;
}

void BM_Playback1080p(benchmark::State& state) {
    const fs::path& file = movie1080();
    media::MoviePlayer::Stats stats;
    for (auto _ : state) {
        // A fresh clock, loop and player each iteration.
        auto clock = std::make_shared<core::RealClock>();
        core::RunLoop loop(clock);
        core::MainLoopScope scope(loop);
        media::MoviePlayer player(media::MovieReader::open(file), loop, std::make_shared<core::ThreadQueue>("decode"));
        bool ended = false;
        player.onEnd = [&] {
            ended = true;
            loop.quit();
        };
        player.play();
        loop.run();
        stats = player.stats();
        // The loop can return without the end callback, so a missing end fails the run.
        if (!ended) state.SkipWithError("the movie did not end");
    }
    state.counters["framesShown"] = stats.framesShown;
    state.counters["framesLate"] = stats.framesLate;
    // Stats from the last iteration; lateness is converted from seconds to milliseconds.
    state.counters["worstLateMs"] = stats.worstLateness * 1000;
}

}  // namespace

// A 10-asset and a 10,000-asset library, 20 openings each.
BENCHMARK(BM_BrowserOpenToFirstFinalPicture)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_FirstPicture2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboHalfScaleDecode)->Unit(benchmark::kMillisecond);
// Two iterations, since each plays the whole three-second movie.
BENCHMARK(BM_Playback1080p)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
