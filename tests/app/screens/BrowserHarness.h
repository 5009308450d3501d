/*
 * A gtest fixture that stands up the camera-roll browser without a screen: a temporary home and
 * sandbox, a run loop on a manual clock, a real photo library on its own loop queue, and a 375 x
 * 667 window with a root view controller. Tests add assets through `addAsset`, which commits each
 * change, drains the loop and moves the clock a minute. `open` then presents a
 * `CameraRollController` built from `services()`. Picture loading goes through
 * `FakeImageRequester`: synchronous requests reach a real image manager, while asynchronous ones
 * wait until the test calls `deliver`. The destructor tears things down in a fixed order so
 * nothing still queued outlives what it uses.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/CameraRollController.h"
#include "app/screens/CameraRollScrollView.h"
#include "app/screens/DeleteConfirmation.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/capture/audio_session.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/image.h"
#include "platform/media/jpeg.h"
#include "platform/photos/image_manager.h"
#include "platform/photos/image_request.h"
#include "platform/photos/library.h"
#include "platform/store/user_defaults.h"
#include "platform/system/sandbox.h"
#include "platform/system/url_opener.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/window.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace screens::testing {

// Built from the build folder; the constructor loads the language tables from here.
inline const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

// Answers picture requests only when the test says so, in the order it chooses.
class FakeImageRequester final : public photos::ImageRequester {
public:
    // One recorded asynchronous request. The same `cancelled` flag is given to the returned
    // `ImageRequest`, and `deliver` and `activeCount` read it.
    struct Pending {
        photos::Asset asset;
        DeliveryHandler handler;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    // Size, content mode and delivery mode are ignored. The request is only recorded, so nothing
    // reaches the handler until the test calls `deliver`.
    photos::ImageRequest requestImage(const photos::Asset& asset, std::optional<photos::PixelSize>, photos::ContentMode,
                                      photos::DeliveryMode, DeliveryHandler handler) override {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        requests.push_back({asset, std::move(handler), cancelled});
        return photos::ImageRequest(cancelled);
    }
    std::optional<photos::ImageResult> requestImageNow(const photos::Asset& asset,
                                                       std::optional<photos::PixelSize> target,
                                                       photos::ContentMode mode) const override {
        // With `now` unset, every synchronous request finds no picture.
        return now ? now->requestImageNow(asset, target, mode) : std::nullopt;
    }
    // Records the file name and calls the handler before returning, passing `movieFile` as it
    // stands. That is nullopt unless the test has set it.
    photos::ImageRequest requestMovieFile(const photos::Asset& asset, MovieHandler handler) override {
        movieRequests.push_back(asset.fileName);
        handler(movieFile);
        return {};
    }

    // Delivers to request `i` (cancelled ones get nothing); a w x h picture.
    void deliver(std::size_t i, bool degraded, int w = 400, int h = 300) {
        // `at` throws if `i` is past the recorded requests.
        auto& r = requests.at(i);
        if (r.cancelled->load()) return;
        media::Image image = media::Image::create(w, h);
        // Degraded and final pictures get different first fill values, 40 against 200, so the two
        // can be told apart on screen.
        image.fill(degraded ? 40 : 200, 120, 60);
        r.handler({r.asset.localIdentifier, photos::ImageResult{image, "public.jpeg", {}}, degraded});
    }
    void deliverAll() {
        // Each request is answered as final, in the order it was made; cancelled ones are skipped
        // inside `deliver`.
        for (std::size_t i = 0; i < requests.size(); ++i) deliver(i, false);
    }
    std::size_t activeCount() const {
        std::size_t n = 0;
        for (const auto& r : requests) n += r.cancelled->load() ? 0 : 1;
        return n;
    }

    // Answers the requests made while the caller waits; none: they give nothing.
    std::shared_ptr<photos::ImageRequester> now;
    std::vector<Pending> requests;
    std::vector<std::string> movieRequests;
    std::optional<std::filesystem::path> movieFile;
};

// The browser in a headless 375 x 667 window on the manual clock, over a real library below a
// temporary home whose queue runs on the main loop.
class BrowserHarness : public ::testing::Test {
protected:
    // Members are built in declaration order, not in the order of this list. `clock_` is declared
    // before `loop_`, and both queues after it, so reordering those declarations would hand the
    // loop an empty clock.
    BrowserHarness()
        : home_(test_support::makeTempDir("tarvo-browser")),
          sandbox_(sys::Sandbox::underHome(home_)),
          loop_(clock_),
          mainLoop_(loop_) {
        // The folders must exist before the preferences store and the library open files below
        // them.
        sys::currentSandbox().createFolders();
        app::setLanguage("en", kResources);
        store_ = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(store_);
        library_ = photos::Library::open(photos::LibraryConfig::underHome(home_), *libraryQueue_, clock_);
        library_->requestAuthorization([](photos::AuthorizationStatus) {});
        // Runs the library's queued opening and authorization work before anything else uses the
        // library.
        loop_.runPending();
        // Both queues are the main queue, so a synchronous request decodes the library's real
        // files on the loop.
        images_->now = std::make_shared<photos::ImageManager>(library_->folder(), *mainQueue_, *mainQueue_);
        window_ = std::make_unique<ui::Window>(ui::Size{375, 667}, 1.0);
        root_ = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root_);
        installDeleteConfirmation(*library_, loop_, *window_);
    }

    // The browser goes first and the delete confirmation is cleared while the library still
    // exists. `runPending` then drains work that may still point at the window before the library
    // is released. The `error_code` keeps a failed removal from throwing.
    ~BrowserHarness() override {
        browser_.reset();
        library_->setDeleteConfirmation(nullptr);
        window_.reset();
        root_.reset();
        loop_.runPending();
        library_.reset();
        SettingFile::setDefaults(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // The same `images_` object is handed to the browser, so the test's `deliver` calls reach it.
    // `desktop_` replaces the recording opener only when set, and `makePlayer` stays empty here.
    CameraRollServices services() {
        return CameraRollServices{
            .loop = loop_,
            .center = center_,
            .mainQueue = mainQueue_,
            .photoLibrary = library_,
            .imageManager = images_,
            .urlOpener = desktop_ ? desktop_ : opener_,
            .audioSession = audio_,
            .logEvent = [this](std::string_view e) { events_.emplace_back(e); },
            .clipboard = clipboard_,
            .makePlayer = {},
        };
    }

    // `n` photos a minute apart, then the movies, all committed.
    void addPhotos(int n) {
        for (int i = 0; i < n; ++i) {
            media::Image picture = media::Image::create(16, 12);
            // The third fill value varies per photo so pictures differ: photo 0 gets 0 and photo 2
            // gets 10.
            picture.fill(10, 20, static_cast<std::uint8_t>(i * 5), 255);
            addPhoto(picture, {});
        }
    }
    void addPhoto(const media::Image& picture, const media::JpegMetadata& metadata) {
        std::vector<std::uint8_t> jpeg;
        // `ASSERT_*` in a void helper only returns from the helper; the test itself goes on unless
        // it checks for fatal failures.
        ASSERT_TRUE(media::JpegWriter().toMemory(picture, metadata, jpeg));
        addAsset([&](photos::ChangeRequests& r) { r.createAssetFromImageData(jpeg); });
    }
    void addMovie() {
        const auto file = home_ / "movie.mov";
        // Needs `ffmpeg` on the PATH. It writes a one-second 64 x 48 H.264 test pattern into the
        // home folder, and a nonzero exit stops the helper before the asset is added.
        ASSERT_EQ(test_support::runProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc=duration=1:size=64x48:rate=10", "-c:v", "libx264", "-pix_fmt",
                                            "yuv420p", file.string()}),
                  0);
        addAsset([&](photos::ChangeRequests& r) { r.createAssetFromFile(file, photos::MediaType::Video); });
    }
    void addAsset(const photos::Library::ChangeBlock& block) {
        bool ok = false;
        // `ok` is captured by reference and set only if the completion handler runs during the
        // following `runPending`; otherwise the assertion fails.
        library_->performChanges(block, [&ok](bool success, const photos::Error&) { ok = success; });
        loop_.runPending();
        // Moving the clock a minute after each commit is what spaces the assets a minute apart.
        clock_->advanceSeconds(60);
        ASSERT_TRUE(ok);
    }

    // Presents a new browser and lets its appearance finish.
    CameraRollController& open(bool reviewSwitch = false) {
        // Replaces any earlier browser.
        browser_ = std::make_shared<CameraRollController>(services());
        // Set before presenting so the browser's appearance already sees it.
        browser_->in_ReviewSwichFlg = reviewSwitch;
        root_->present(browser_, false);
        loop_.runFor(0.5);
        return *browser_;
    }
    void run(double seconds) { loop_.runFor(seconds); }
    bool browserShown() const { return root_->presentedViewController() == browser_; }
    // Pages in the pager, by index.
    std::vector<int> builtPages() const {
        std::vector<int> pages;
        // Tags are one more than the page index, so tags 2, 1 and 3 give pages 0, 1 and 2. Sorting
        // makes the result independent of subview order.
        for (const auto& v : browser_->pager()->subviews()) pages.push_back(v->tag() - 1);
        std::sort(pages.begin(), pages.end());
        return pages;
    }
    void scrollTo(int page) {
        // Page `p` starts at `p` times the pager's own width, so page 2 of a pager W wide sits at
        // x = 2W.
        browser_->pager()->setContentOffset({browser_->pager()->bounds().width() * page, 0});
    }
    const ui::Alert* frontAlert() const { return window_->alerts().front(); }
    bool press(std::size_t n) { return window_->alerts().press(n); }

    std::filesystem::path home_;
    sys::SandboxScope sandbox_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>();
    core::RunLoop loop_;
    core::MainLoopScope mainLoop_;
    core::NotificationCenter center_;
    // Both queues run their work on `loop_`, so `runPending` and `runFor` drive the library and
    // the main queue together.
    std::shared_ptr<core::LoopQueue> libraryQueue_ = std::make_shared<core::LoopQueue>(loop_, "photo library");
    std::shared_ptr<core::LoopQueue> mainQueue_ = std::make_shared<core::LoopQueue>(loop_, "main");
    std::shared_ptr<store::UserDefaults> store_;
    std::shared_ptr<photos::Library> library_;
    std::shared_ptr<FakeImageRequester> images_ = std::make_shared<FakeImageRequester>();
    std::shared_ptr<sys::RecordingUrlOpener> opener_ = std::make_shared<sys::RecordingUrlOpener>();
    // When set, the browser's opener instead of the recording one.
    std::shared_ptr<sys::UrlOpener> desktop_;
    std::shared_ptr<capture::AudioSession> audio_ = std::make_shared<capture::AudioSession>(loop_);
    std::vector<std::string> events_;
    std::shared_ptr<ui::MemoryClipboard> clipboard_ = std::make_shared<ui::MemoryClipboard>();
    std::unique_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<CameraRollController> browser_;
};

}  // namespace screens::testing
