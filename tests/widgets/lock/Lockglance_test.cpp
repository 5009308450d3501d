/*
 * Tests the lock-screen widget in two ways: in process, its configuration and the view built from
 * its placeholder entry; and as the LockglanceExtension program from the build folder, whose
 * timeline JSON, rendered picture, refusal of bad options and behaviour beside a stopped
 * application with a full socket queue are checked from outside.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/shared/Localization.h"
#include "platform/system/private_folder.h"
#include "platform/system/resource_dir.h"
#include "platform/system/single_instance.h"
#include "platform/ui/renderer.h"
#include "tests/support/run_program.h"
#include "tests/support/stuck_instance.h"
#include "tests/support/temp_dir.h"
#include "widgets/lock/LockglanceEntryView.h"

namespace {

std::string lockProgram() { return (std::filesystem::path(TARVO_BINARY_DIR) / "LockglanceExtension").string(); }

TEST(Lockglance, OfferedForTheCircularFamilyOnlyUnderItsKind) {
    // English is chosen from the resource folder first, so the display name and description below
    // are the texts the body gives in that language.
    app::setLanguage("en", sys::resourceDir());
    const WidgetConfiguration configuration = Lockglance{}.body();
    EXPECT_EQ(configuration.kind, "Lockglance");
    EXPECT_EQ(configuration.configurationDisplayName, "TarvoCameraHD");
    EXPECT_EQ(configuration.description, "");
    EXPECT_EQ(configuration.supportedFamilies, std::vector<WidgetFamily>{WidgetFamily::AccessoryCircular});
}

TEST(Lockglance, TheCircularEntryShowsTheLockImage) {
    // The placeholder entry for an empty context, laid out for the circular family, should be a
    // single circle view holding a single image.
    auto view = Lockglance{}.content(Provider().placeholder({}), WidgetFamily::AccessoryCircular);
    ASSERT_EQ(view->subviews().size(), 1u);
    const auto& circle = view->subviews().front();
    EXPECT_EQ(circle->className(), "CircluarWidgetView");
    ASSERT_EQ(circle->subviews().size(), 1u);
    const auto* image = dynamic_cast<const ui::ImageView*>(circle->subviews().front().get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->identifier(), "LockImage");
}

// The program's JSON, read as another program would.
TEST(LockglanceProgram, TimelinePrintsFiveEntriesAnHourApart) {
    const test_support::RunResult run = test_support::runProgramCapture({lockProgram(), "--timeline", "--lang", "ja"});
    ASSERT_EQ(run.exitCode, 0);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["kind"], "Lockglance");
    EXPECT_EQ(json["families"], nlohmann::json::array({"accessoryCircular"}));
    EXPECT_EQ(json["policy"], "atEnd");
    EXPECT_EQ(json["displayName"], "TarvoCameraHD") << "no translation: the key itself";
    ASSERT_EQ(json["entries"].size(), 5u);
    // Starting at 1 compares the four neighbouring pairs, and each entry's unixTime must exceed
    // the previous one by exactly 3600 seconds.
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(json["entries"][i]["unixTime"].get<std::int64_t>() - json["entries"][i - 1]["unixTime"].get<std::int64_t>(),
                  3600);
    }
}

// Round: the corners stay transparent, the middle and the edge midpoints are painted.
TEST(LockglanceProgram, RenderDrawsARoundPicture) {
    TempDir dir;
    const auto file = dir.path() / "lock.png";
    ASSERT_EQ(test_support::runProgram({lockProgram(), "--render", file.string(), "--scale", "2"}), 0);
    const media::Image picture = ui::readPng(file.string());
    ASSERT_EQ(picture.width(), 120);
    ASSERT_EQ(picture.height(), 120);
    // Alpha is the fourth byte of each 4-byte pixel: for (60,60) that is data[60 * stride + 243].
    auto alpha = [&picture](int x, int y) { return picture.data()[y * picture.stride() + x * 4 + 3]; };
    // (1,1) and (10,10) lie outside a circle of radius 60 centred at (60,60): (10,10) is about
    // 70.7 pixels from the centre.
    for (auto [x, y] : {std::pair{1, 1}, {118, 1}, {1, 118}, {118, 118}, {10, 10}}) EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    // The centre, and the points 4 or 5 pixels in from the middle of each edge (56 or 55 pixels
    // from the centre), lie inside the circle.
    for (auto [x, y] : {std::pair{60, 60}, {4, 60}, {115, 60}, {60, 4}, {60, 115}}) EXPECT_GT(alpha(x, y), 128) << x << "," << y;
}

// The application of the home stopped (Ctrl-Z), its socket's queue full: a click waits a few
// seconds for a place, then the launcher says so.
TEST(LockglanceProgram, AClickBesideAStoppedApplicationSaysItsQueueIsFull) {
    TempDir dir;
    const std::filesystem::path home = dir.path() / "home";
    const sys::Sandbox box = sys::Sandbox::underHome(home);
    std::error_code ec;
    // The sandbox's temporary folder is created private before the stuck instance is set up in
    // that home.
    ASSERT_TRUE(sys::makePrivateFolder(box.tmp, ec)) << ec.message();
    const std::filesystem::path script = dir.path() / "click.script";
    std::ofstream(script) << "tap-view LockglanceEntryView\nquit\n";
    test_support::StuckInstance stuck(box);
    ASSERT_TRUE(stuck.listening());
    // At least one connection must already wait in the queue, so that the launcher's own
    // connection finds no place.
    ASSERT_GT(stuck.fillQueue(), 0u);
    // Far past the 3 s wait for a place.
    const test_support::BoundedRun click = test_support::runBeside(
        stuck, {lockProgram(), "--headless", "--home", home.string(), "--script", script.string()}, std::chrono::seconds(30));
    // Ending within the bound shows that the launcher gave up by itself; a run freed only by
    // stopListening leaves ended false.
    EXPECT_TRUE(click.ended);
    EXPECT_NE(click.run.out.find("does not answer: its queue of connections is full"), std::string::npos) << click.run.out;
}

TEST(LockglanceProgram, UnknownOptionsAreRefused) {
    // Exit code 2 is expected both for an option the program does not know and for --render given
    // no file.
    EXPECT_EQ(test_support::runProgramCapture({lockProgram(), "--quick-action", "ITEM_1"}, true).exitCode, 2);
    EXPECT_EQ(test_support::runProgramCapture({lockProgram(), "--render"}, true).exitCode, 2);
}

}  // namespace
