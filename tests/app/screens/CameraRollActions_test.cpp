/*
 * Tests the browser's share, play and review flows and the two helpers behind sharing. planExport
 * picks the export name and any earlier copy to delete, and exportImageData encodes the picture.
 * Fixture tests drive the browser through BrowserHarness: they tap its buttons, run its loop and
 * read the alert in front, the URLs the opener recorded, the clipboard and the settings file.
 * Written files are read back with outside programs (identify, exiftool), so the checks do not
 * rest on the app's own decoder. Review tests set the stored startup count before each open, and
 * each open adds one to it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "BrowserHarness.h"
#include "app/screens/ExportImage.h"
#include "app/screens/ExportName.h"
#include "app/shared/common.h"
#include "platform/system/file_url.h"
#include "tests/support/loop_beside.h"
#include "tests/support/stand_in_opener.h"

namespace screens::testing {
namespace {

class Actions : public BrowserHarness {
protected:
    // Presses the button of the alert in front that has this title.
    bool pressTitled(const std::string& title) {
        // Returns false when there is no alert or no action has that title. With duplicate titles,
        // the first match is pressed.
        const ui::Alert* a = frontAlert();
        if (!a) return false;
        for (std::size_t i = 0; i < a->actions.size(); ++i)
            if (a->actions[i].title == title) return press(i);
        return false;
    }
};

// Each case gives the stored name, the library file, the expected deletion and the expected name.
// For example, stored IMG_0001.JPG with file IMG_0002.JPG deletes IMG_0001.JPG and names the copy
// IMG_0002.JPG. A path-like stored name is never deleted, and with no file, or a file named "..",
// the name falls back to photo.jpg.
TEST(ExportName, KeepsTheLibraryNameAndIgnoresAHostileStoredOne) {
    const struct {
        std::string stored;
        std::optional<std::filesystem::path> file;
        std::optional<std::string> deletes;
        std::string name;
    } cases[] = {
        {"", std::filesystem::path("/lib/IMG_0001.JPG"), std::nullopt, "IMG_0001.JPG"},
        {"IMG_0001.JPG", std::filesystem::path("/lib/IMG_0002.JPG"), "IMG_0001.JPG", "IMG_0002.JPG"},
        {"../../Documents/temp_Photo2.jpg", std::filesystem::path("/lib/IMG_0003.JPG"), std::nullopt, "IMG_0003.JPG"},
        {"/etc/passwd", std::nullopt, std::nullopt, "photo.jpg"},
        {"..", std::filesystem::path("/lib/.."), std::nullopt, "photo.jpg"},
    };
    for (const auto& c : cases) {
        const ExportPlan plan = planExport(c.stored, c.file);
        EXPECT_EQ(plan.deletePrevious, c.deletes) << c.stored;
        EXPECT_EQ(plan.name, c.name) << c.stored;
    }
}

// identify prints format, width and height, for example "PNG 24 10". An empty type is encoded as
// JPEG, like any type that is not PNG.
TEST(ExportImage, PngForAPngAndJpegOtherwiseReadBackByAnotherDecoder) {
    media::Image picture = media::Image::create(24, 10);
    picture.fill(30, 140, 220);
    const struct {
        std::string type;
        std::string format;
    } cases[] = {{"public.png", "PNG"}, {"public.jpeg", "JPEG"}, {"", "JPEG"}};
    TempDir dir("tarvo-export");
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> data = exportImageData(picture, c.type);
        // Every case writes to the same file name with no extension, so identify must tell the
        // format from the bytes.
        const auto file = dir.path() / "copy";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<std::streamsize>(data.size()));
        const auto read = test_support::runProgramCapture({"identify", "-format", "%m %w %h", file.string()});
        EXPECT_EQ(read.out, c.format + " 24 10") << c.type;
    }
}

TEST_F(Actions, ShareWritesTheCopyRemovesThePreviousAndOffersTheDesktop) {
    addPhotos(2);
    auto& browser = open();
    const std::filesystem::path caches = common::subGetLibraryDocPath();
    const auto file = library_->fileOf(browser.assets()[1]);
    ASSERT_TRUE(file);
    // An earlier copy under the stored name, and a file a hostile stored name points at.
    std::filesystem::create_directories(caches);
    std::ofstream(caches / "old.jpg") << "old";
    SettingFile::setTempFileName("old.jpg");

    // The copy and the menu are made after the tap, on the loop. The test checks there is no alert
    // right away, then runs 0.1 s for both to arrive.
    browser.actBtnAction();
    EXPECT_FALSE(frontAlert()) << "the copy and the menu come after the tap";
    run(0.1);
    const auto copy = caches / file->filename();
    // old.jpg is gone because the stored name was a plain file name. The stored name then becomes
    // the new copy's, ready for the next share to delete.
    EXPECT_FALSE(std::filesystem::exists(caches / "old.jpg"));
    ASSERT_TRUE(std::filesystem::exists(copy));
    const media::Image shared = media::decodeJpegFile(copy);
    EXPECT_EQ(shared.width(), 16);
    EXPECT_EQ(shared.height(), 12);
    EXPECT_EQ(SettingFile::getTempFileName(), file->filename().string());
    ASSERT_TRUE(frontAlert());
    // The menu has four actions. The test presses 0, then 1, then 2, tapping the share button
    // again before each, since pressing an action closes the menu.
    ASSERT_EQ(frontAlert()->actions.size(), 4u);
    EXPECT_EQ(frontAlert()->actions[0].title, app::localized("Share_OpenWith"));

    ASSERT_TRUE(press(0));
    browser.actBtnAction();
    run(0.1);
    ASSERT_TRUE(press(1));
    browser.actBtnAction();
    run(0.1);
    ASSERT_TRUE(press(2));
    // Open With hands the opener the file's URL and the next action hands it the folder's URL. The
    // clipboard action opens nothing.
    EXPECT_EQ(opener_->opened(),
              (std::vector<std::string>{sys::fileUrl(copy), sys::fileUrl(copy.parent_path())}));
    const ui::ClipboardContent copied = clipboard_->content();
    auto form = [&](const std::string& target) {
        for (const auto& f : copied)
            if (f.target == target) return f.bytes;
        return std::string("<none>");
    };
    // The URI list ends with CR LF. The copied-files form starts with "copy" and a newline, and
    // both text forms carry the plain path.
    EXPECT_EQ(form("text/uri-list"), sys::fileUrl(copy) + "\r\n");
    EXPECT_EQ(form("x-special/gnome-copied-files"), "copy\n" + sys::fileUrl(copy));
    EXPECT_EQ(form("UTF8_STRING"), copy.string());
    EXPECT_EQ(form("text/plain;charset=utf-8"), copy.string());
    EXPECT_FALSE(frontAlert());

    // A stored name that is not a plain file name is never used to delete.
    const auto outside = sys::currentSandbox().documents / "keep.jpg";
    std::ofstream(outside) << "keep";
    SettingFile::setTempFileName("../../Documents/keep.jpg");
    browser.actBtnAction();
    run(0.1);
    // The file the hostile stored name points at must still exist after another share.
    EXPECT_TRUE(std::filesystem::exists(outside));
}

// The blue, green and red of a BGRA pixel, each rounded to a step of 64 (JPEG moves them a little).
std::array<int, 3> roughColour(const media::Image& image, int x, int y) {
    // Steps to pixel x of row y at four bytes per pixel. The rounding maps 250 to (250 + 32) / 64
    // = 4 and 5 to 0.
    const std::uint8_t* p = image.row(y) + x * 4;
    return {(p[0] + 32) / 64, (p[1] + 32) / 64, (p[2] + 32) / 64};
}

TEST_F(Actions, ASharedPhotoLeavesWithoutItsMetadataAndUpright) {
    // 64 x 32 stored on its side (orientation 6: turn it clockwise to see it), a red left half
    // beside a blue one, taken at a known place.
    media::Image stored = media::Image::create(64, 32);
    stored.fill(255, 0, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) std::memcpy(stored.row(y) + x * 4, "\x00\x00\xff\xff", 4);
    media::JpegMetadata metadata;
    metadata.orientation = 6;
    metadata.dateTimeOriginal = "2024:06:01 12:00:00";
    metadata.dateTimeDigitized = "2024:06:01 12:00:00";
    metadata.gps = media::GpsPosition{35.6586, 139.7454, 40};
    addPhoto(stored, metadata);
    auto& browser = open();
    browser.actBtnAction();
    run(0.1);
    ASSERT_TRUE(frontAlert()) << "the share menu";
    // The copy's name is read back from the settings, where the share stored it.
    const auto copy = std::filesystem::path(common::subGetLibraryDocPath()) / SettingFile::getTempFileName();
    ASSERT_TRUE(std::filesystem::is_regular_file(copy));

    // With -json -G -a, exiftool lists every tag, duplicates included, each prefixed with its
    // group. The output is an array with one object per file.
    const auto tags = test_support::runProgramCapture({"exiftool", "-json", "-G", "-a", copy.string()});
    ASSERT_EQ(tags.exitCode, 0);
    const nlohmann::json read = nlohmann::json::parse(tags.out).at(0);
    for (auto it = read.begin(); it != read.end(); ++it) {
        // No EXIF-group tag and no composite GPS tag may remain.
        EXPECT_FALSE(it.key().starts_with("EXIF:") || it.key().starts_with("Composite:GPS")) << it.key();
    }
    // Read back by another decoder: upright, 32 wide and 64 high, the red half now on top.
    const auto size = test_support::runProgramCapture({"identify", "-format", "%w %h", copy.string()});
    // Orientation 6 is applied to the pixels, so the 64 x 32 picture leaves as 32 x 64.
    EXPECT_EQ(size.out, "32 64");
    const media::Image shared = media::decodeJpegFile(copy);
    ASSERT_EQ(shared.width(), 32);
    ASSERT_EQ(shared.height(), 64);
    // roughColour returns blue, green, red. So {0, 0, 4} high up means red on top, and {4, 0, 0}
    // low down means blue at the bottom.
    EXPECT_EQ(roughColour(shared, 16, 10), (std::array<int, 3>{0, 0, 4}));
    EXPECT_EQ(roughColour(shared, 16, 54), (std::array<int, 3>{4, 0, 0}));
}

TEST_F(Actions, NothingToHandleTheFileShowsTheFailureAlert) {
    addPhotos(1);
    // The opener now reports failure, so pressing Open With (action 0) must bring up the failure
    // alert with an OK button.
    opener_->setResult(false);
    auto& browser = open();
    browser.actBtnAction();
    run(0.1);
    ASSERT_TRUE(press(0));
    run(0.1);
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->title, app::localized("AirDrop_Non_Title"));
    EXPECT_EQ(frontAlert()->actions.at(0).title, "OK");
}

// The three ways of the browser that hand something to the desktop hear its answer later, on the
// main loop: each says so when nothing took it, and the browser goes on while the desktop thinks.
TEST_F(Actions, TheDesktopsAnswerReachesEachWayOut) {
    using Answer = test_support::StandInOpener::Answer;
    // Each of the three ways meets each of the three answers, giving nine cases.
    enum class Way { OpenWith, ShowInFolder, Rate };
    const struct {
        Way way;
        Answer answer;
        bool alert;
    } cases[] = {
        {Way::OpenWith, Answer::Opens, false},       {Way::OpenWith, Answer::Fails, true},
        {Way::OpenWith, Answer::HangsThenFails, true}, {Way::ShowInFolder, Answer::Opens, false},
        {Way::ShowInFolder, Answer::Fails, true},    {Way::ShowInFolder, Answer::HangsThenFails, true},
        {Way::Rate, Answer::Opens, false},           {Way::Rate, Answer::Fails, true},
        {Way::Rate, Answer::HangsThenFails, true},
    };
    addPhotos(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "way " << static_cast<int>(c.way) << " answer " << static_cast<int>(c.answer));
        // Each case gets a fresh standIn with its answer. desktop_ counts answers, and the case
        // waits until exactly one has reached it.
        test_support::StandInOpener standIn;
        standIn.answer(c.answer);
        auto desktop = std::make_shared<test_support::CountingOpener>();
        desktop_ = desktop;
        if (c.way == Way::Rate) {
            // A count of 11 makes open(true) the twelfth opening, which shows the review prompt.
            // The share ways use 30, so that opening is the thirty-first.
            SettingFile::setStartUpCnt(11);
            open(true);
            ASSERT_TRUE(pressTitled(app::localized("ReviewPrompt_Rate")));
        } else {
            SettingFile::setStartUpCnt(30);
            open().actBtnAction();
            run(0.1);
            ASSERT_TRUE(press(c.way == Way::OpenWith ? 0 : 1));
        }
        // The case waits until the hanging process has a pid, runs the loop for a second, and
        // checks that no alert has come yet, so the browser keeps going while the desktop hangs.
        // Only then is the process released to fail.
        if (c.answer == Answer::HangsThenFails) {
            ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return standIn.lastPid().has_value(); }));
            run(1);
            EXPECT_FALSE(frontAlert());
            standIn.release();
        }
        ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return desktop->answers == 1; }));
        ASSERT_EQ(standIn.opened().size(), 1u);
        // Exactly one URL was handed over: the review address for Rate, or a file: URL for the
        // other two.
        if (c.way == Way::Rate) EXPECT_EQ(standIn.opened()[0], common::kReviewAddress);
        else EXPECT_TRUE(standIn.opened()[0].starts_with("file:")) << standIn.opened()[0];
        ASSERT_EQ(frontAlert() != nullptr, c.alert);
        if (c.alert) {
            // A failed Rate is told by the alert's message, while the other two ways are told by
            // its title.
            if (c.way == Way::Rate) EXPECT_EQ(frontAlert()->message, app::localized("ReviewPage_Non_Msg"));
            else EXPECT_EQ(frontAlert()->title, app::localized("AirDrop_Non_Title"));
            ASSERT_TRUE(press(0));
        }
        // Closing and dropping the browser and desktop_ lets the next case open from scratch.
        browser_->actBtnBack();
        run(1);
        browser_.reset();
        desktop_.reset();
    }
}

TEST_F(Actions, AFailedCopyIsNotShared) {
    addPhotos(1);
    auto& browser = open();
    // Caches is a file: nothing can be written below it.
    const std::filesystem::path caches = common::subGetLibraryDocPath();
    // Caches becomes a regular file, so the copy below it fails. Then the failure alert shows,
    // nothing is opened and the stored name stays empty.
    std::filesystem::remove_all(caches);
    std::ofstream(caches) << "not a folder";
    browser.actBtnAction();
    run(0.1);
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->title, app::localized("AirDrop_Non_Title"));
    EXPECT_TRUE(opener_->opened().empty());
    EXPECT_EQ(SettingFile::getTempFileName(), "");
}

TEST_F(Actions, PlayAsksForTheMovieAndMarksIt) {
    addMovie();
    auto& browser = open();
    images_->deliverAll();
    // The page's requests are delivered first, then the service is told which file the movie
    // request returns.
    images_->movieFile = library_->fileOf(browser.assets()[0]);
    const auto play = window_->rootView().findByIdentifier("actBtnPlay");
    ASSERT_TRUE(play);
    browser.actBtnPlay();
    // One tap marks playback, sets the audio category to Playback and asks the image service for
    // the movie once.
    EXPECT_TRUE(browser.out_VideoPlayFlg);
    EXPECT_EQ(audio_->category(), capture::AudioCategory::Playback);
    EXPECT_EQ(images_->movieRequests.size(), 1u);
}

TEST_F(Actions, ReviewQuestionAnswersAndRequestsAtTheirOpenings) {
    addPhotos(1);
    app::setLanguage("ja", kResources);
    // A count of 9 makes this the tenth opening, which asks the question in a Japanese interface.
    SettingFile::setStartUpCnt(9);
    auto& browser = open(true);
    ASSERT_TRUE(frontAlert()) << "the tenth opening asks a Japanese interface";
    EXPECT_EQ(frontAlert()->message, app::localized("ReviewRequest_Before1") + app::localized("CFBundleDisplayName") +
                                         app::localized("ReviewRequest_Before2"));
    // Action 1 is yes. It logs its event after the opening's event and leaves the status at None.
    ASSERT_TRUE(press(1));  // yes
    EXPECT_EQ(events_, (std::vector<std::string>{"User_Preview_Disp", "User_reviewNeesYes"}));
    EXPECT_EQ(SettingFile::getReviewReqStatus(), ReviewReqStatusNone);
    browser.actBtnBack();
    run(1);

    // With the count now 10, these three openings are the eleventh, twelfth and thirteenth. Only
    // the twelfth shows the prompt, and the store page opens only on Rate.
    open(true).actBtnBack();  // the eleventh: nothing
    run(1);
    EXPECT_TRUE(opener_->opened().empty());
    open(true);  // the twelfth: the review prompt; the store's page only when asked for
    EXPECT_TRUE(opener_->opened().empty());
    ASSERT_TRUE(pressTitled(app::localized("ReviewPrompt_Rate")));
    EXPECT_EQ(opener_->opened(), std::vector<std::string>{common::kReviewAddress});
    EXPECT_EQ(SettingFile::getStartUpCnt(), 12);
    browser_->actBtnBack();
    run(1);

    // A "no" at the question ends the flow for good; the opening event stays.
    SettingFile::setStartUpCnt(9);
    // The question at the tenth opening shows even with false, and action 0 declines it.
    open(false);
    ASSERT_TRUE(press(0));
    EXPECT_EQ(SettingFile::getReviewReqStatus(), ReviewReqStatusDeclined);
    EXPECT_EQ(events_.back(), "User_reviewNeedsNo");
    browser_->actBtnBack();
    run(1);
    events_.clear();
    // After a decline, the tenth opening asks nothing again, and the only event logged is the
    // opening's.
    open(true);
    EXPECT_EQ(SettingFile::getStartUpCnt(), 10);
    EXPECT_FALSE(frontAlert());
    EXPECT_EQ(events_, std::vector<std::string>{"User_Preview_Disp"});
}

// The review request is a prompt in the application: nothing leaves it before the user asks to
// rate, in either language, at both openings that make the request.
TEST_F(Actions, ReviewRequestOpensTheStorePageOnlyOnRate) {
    addPhotos(1);
    const struct {
        const char* lang;
        std::int64_t opening;
        bool remote;
        bool rate;
    } cases[] = {
        {"en", 12, true, true}, {"en", 12, true, false}, {"en", 60, true, true}, {"ja", 12, true, false},
        {"ja", 60, true, true}, {"en", 12, false, false}, {"en", 13, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lang << " opening " << c.opening << " switch " << c.remote);
        app::setLanguage(c.lang, kResources);
        // A fresh recording opener per case keeps earlier URLs out of the check.
        opener_ = std::make_shared<sys::RecordingUrlOpener>();
        SettingFile::setStartUpCnt(c.opening - 1);
        open(c.remote);
        EXPECT_TRUE(opener_->opened().empty());
        // The prompt shows only when the remote switch is on and the opening is the twelfth or the
        // sixtieth. The 13th case, and the 12th with the switch off, show nothing.
        const bool asks = c.remote && (c.opening == 12 || c.opening == 60);
        ASSERT_EQ(frontAlert() != nullptr, asks);
        if (asks) {
            EXPECT_EQ(frontAlert()->title, app::localized("ReviewPrompt_Title"));
            EXPECT_EQ(frontAlert()->message, app::localized("ReviewPrompt_Msg"));
            ASSERT_TRUE(pressTitled(app::localized(c.rate ? "ReviewPrompt_Rate" : "ReviewPrompt_NotNow")));
            EXPECT_FALSE(frontAlert());
        }
        // Ten seconds on the loop show that nothing leaves later either.
        run(10);
        EXPECT_EQ(opener_->opened(), c.rate ? std::vector<std::string>{common::kReviewAddress} : std::vector<std::string>{});
        // The prompt is no question: no answer of it is stored or counted.
        EXPECT_EQ(SettingFile::getReviewReqStatus(), ReviewReqStatusNone);
        EXPECT_EQ(events_.back(), "User_Preview_Disp");
        browser_->actBtnBack();
        run(1);
    }
}

}  // namespace
}  // namespace screens::testing
