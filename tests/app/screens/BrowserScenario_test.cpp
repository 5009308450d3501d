// From the camera screen into the library browser as the program runs it: two photos and a movie
// taken with the synthetic camera, the thumbnail, paging, zoom, the share sheet, Trash and the
// movie player, with the real library, image manager and player on the manual clock. Screenshots
// go to test-screenshots/browser below the build folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/CameraRollController.h"
#include "app/screens/CameraRollFactory.h"
#include "app/screens/CameraRollScrollView.h"
#include "app/screens/DeleteConfirmation.h"
#include "app/screens/videoPlayerController.h"
#include "app/shared/ResourceFiles.h"
#include "app/shared/common.h"
#include "platform/photos/image_manager.h"
#include "platform/system/file_url.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/renderer.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace {

namespace fs = std::filesystem;
using camera::testing::HarnessOptions;
using camera::testing::ScreenHarness;

class BrowserScenario : public ScreenHarness {
public:
    BrowserScenario() : ScreenHarness(camera::testing::makeTempHome(), true, options(this)) {
        // The pictures of the buttons, once for the whole program.
        static const bool installed = app::installResources("en");
        EXPECT_TRUE(installed);
        SettingFile::setSettingCameraPosi(camera::CameraPosiPhoto);
        fs::remove_all(shots_);
        fs::create_directories(shots_);
    }

    // The browser's services are made when the screen is, after this object's members.
    static HarnessOptions options(BrowserScenario* self) {
        HarnessOptions o;
        o.libraryStatus = photos::AuthorizationStatus::Authorized;
        o.configureServices = [self](camera::CameraServices& s) {
            BrowserScenario& t = *self;
            s.makeCameraRollController = screens::cameraRollFactory(screens::CameraRollServices{
                .loop = t.loop_,
                .center = t.center_,
                .mainQueue = t.mainQueue_,
                .photoLibrary = t.library_,
                .imageManager = std::make_shared<photos::ImageManager>(t.library_->folder(), *t.decodeQueue_,
                                                                      *t.mainQueue_),
                .urlOpener = t.opener_,
                .audioSession = s.audioSession,
                .clipboard = t.clipboard_,
                .makePlayer = [self](const fs::path& movie) {
                    return screens::makeVideoPlayer(movie, self->loop_,
                                                    std::make_shared<core::LoopQueue>(self->loop_, "movie"), false);
                },
            });
        };
        return o;
    }

    std::shared_ptr<screens::CameraRollController> browser() {
        return std::dynamic_pointer_cast<screens::CameraRollController>(vc_->presentedViewController());
    }

    media::Image screenshot(const std::string& name) {
        media::Image shot = ui::renderWindow(*window_);
        EXPECT_TRUE(ui::writePng(shot, (shots_ / (name + ".png")).string())) << name;
        return shot;
    }

    // A finger moved across the screen over `seconds`, then lifted, and time for what follows.
    // Moving right shows the page on the left: the older asset.
    void swipe(ui::Point from, ui::Point to, double seconds = 0.2) {
        constexpr int kSteps = 10;
        window_->touchBegan(0, from);
        for (int i = 1; i <= kSteps; ++i) {
            run(seconds / kSteps);
            window_->touchMoved(0, {from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
        }
        window_->touchEnded(0, to);
        run(1.0);
    }

    std::vector<fs::path> pictures(const std::string& extension) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(sys::currentSandbox().photoLibrary))
            if (e.path().extension() == extension) found.push_back(e.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The file names in the library's index, read with SQLite itself.
    std::vector<std::string> indexedFiles() const {
        std::vector<std::string> names;
        sqlite3* db = nullptr;
        const fs::path index = sys::currentSandbox().photoIndex / "index.sqlite";
        if (sqlite3_open_v2(index.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT file_name FROM assets ORDER BY file_name", -1, &st, nullptr);
            while (st && sqlite3_step(st) == SQLITE_ROW)
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return names;
    }

    std::shared_ptr<core::LoopQueue> mainQueue_ = std::make_shared<core::LoopQueue>(loop_, "main");
    std::shared_ptr<core::LoopQueue> decodeQueue_ = std::make_shared<core::LoopQueue>(loop_, "image decoding");
    std::shared_ptr<ui::MemoryClipboard> clipboard_ = std::make_shared<ui::MemoryClipboard>();
    const fs::path shots_ = fs::path(TARVO_BINARY_DIR) / "test-screenshots" / "browser";
};

long differingPixels(const media::Image& a, const media::Image& b) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(a.row(y) + x * 4, b.row(y) + x * 4, 3) != 0) ++n;
    return n;
}

TEST(BrowserScenarioTest, TwoPhotosAndAMovieThenTheBrowserFromTheThumbnail) {
    BrowserScenario s;
    s.showScreen();
    ASSERT_EQ(s.vc_->setup.i_NowCameraPosi, camera::CameraPosiPhoto);
    for (int i = 0; i < 2; ++i) {
        s.tapView("uiButtonRec");
        s.run(2);
    }
    s.tapView("uiButtonPosiChange");
    s.tapView("posiVideo");
    s.run(2);
    ASSERT_EQ(s.vc_->setup.i_NowCameraPosi, camera::CameraPosiVideo);
    s.tapView("uiButtonRec");
    s.run(2);
    s.tapView("uiButtonRec");
    s.run(3);
    ASSERT_EQ(s.pictures(".JPG"), (std::vector<fs::path>{"IMG_0001.JPG", "IMG_0002.JPG"}));
    ASSERT_EQ(s.pictures(".MOV"), std::vector<fs::path>{"IMG_0003.MOV"});
    screens::installDeleteConfirmation(*s.library_, s.loop_, *s.window_);

    // The thumbnail opens the browser on the newest asset: the movie, with its play button.
    s.tapView("uiNewImageView");
    s.run(1.5);
    const auto browser = s.browser();
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->assets().size(), 3u);
    EXPECT_EQ(browser->currentPage(), 2);
    EXPECT_EQ(browser->assets()[2].mediaType, photos::MediaType::Video);
    ASSERT_TRUE(s.findView("actBtnPlay"));
    const media::Image onMovie = s.screenshot("1-movie");

    // Paging left shows the photos, each with its final picture.
    s.swipe({40, 400}, {300, 400});
    EXPECT_EQ(browser->currentPage(), 1);
    const media::Image onPhoto2 = s.screenshot("2-photo2");
    s.swipe({40, 400}, {300, 400});
    EXPECT_EQ(browser->currentPage(), 0);
    ASSERT_TRUE(browser->pageAt(0) && browser->pageAt(0)->imageView());
    EXPECT_GE(browser->pageAt(0)->imageView()->image().pixelWidth(), 1000) << "the final picture";
    s.screenshot("3-photo1");
    EXPECT_GT(differingPixels(onMovie, onPhoto2), 1000);
    s.swipe({300, 400}, {40, 400});
    ASSERT_EQ(browser->currentPage(), 1);

    // A double tap zooms the page in.
    const auto page = browser->pageAt(1);
    ASSERT_TRUE(page);
    s.window_->tap({187, 300});
    s.run(0.1);
    s.window_->tap({187, 300});
    s.run(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2.5);
    EXPECT_GT(differingPixels(onPhoto2, s.screenshot("4-zoomed")), 1000);
    s.window_->tap({187, 300});
    s.run(0.1);
    s.window_->tap({187, 300});
    s.run(1.0);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);

    // Action: "Open with…" and "Show in folder" hand the shared copy and its folder to the opener.
    const fs::path copy = fs::path(common::subGetLibraryDocPath()) / "IMG_0002.JPG";
    for (std::size_t choice : {0u, 1u}) {
        s.tapView("actBtnAction");
        s.run(0.5);
        if (choice == 0) s.screenshot("5-share-sheet");
        ASSERT_TRUE(s.frontAlert());
        ASSERT_TRUE(s.press(choice));
        s.run(0.2);
    }
    EXPECT_EQ(s.opener_->opened(), (std::vector<std::string>{sys::fileUrl(copy), sys::fileUrl(copy.parent_path())}));
    EXPECT_TRUE(fs::exists(copy));

    // Trash asks first; deleting removes the photo from the folder and the index.
    s.tapView("actBtnDelete");
    s.run(0.2);
    ASSERT_TRUE(s.frontAlert());
    EXPECT_EQ(s.frontAlert()->title, app::localized("Delete_Confirm_Title"));
    s.screenshot("6-delete-question");
    ASSERT_TRUE(s.press(1));
    s.run(1.0);
    EXPECT_EQ(s.pictures(".JPG"), std::vector<fs::path>{"IMG_0001.JPG"});
    EXPECT_EQ(s.indexedFiles(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0003.MOV"}));
    ASSERT_EQ(browser->assets().size(), 2u);
    EXPECT_FALSE(browser->deleteRunning());
    s.screenshot("7-after-delete");

    // The movie plays to its end and the player goes away.
    EXPECT_EQ(browser->currentPage(), 0) << "the older neighbour follows a deleted page";
    s.swipe({300, 400}, {40, 400});
    ASSERT_EQ(browser->currentPage(), 1);
    s.tapView("actBtnPlay");
    s.run(0.5);
    ASSERT_TRUE(browser->player());
    const media::Image early = s.screenshot("8-playing-early");
    s.run(1.0);
    const media::Image later = s.screenshot("9-playing-later");
    s.run(3.0);
    EXPECT_FALSE(browser->player()) << "the end of the movie closes the player";
    EXPECT_TRUE(browser->out_VideoPlayFlg);
    const media::Image ended = s.screenshot("10-ended");
    EXPECT_GT(differingPixels(early, later), 100);
    EXPECT_GT(differingPixels(later, ended), 1000);
    EXPECT_GT(differingPixels(early, ended), 1000);
}

}  // namespace
