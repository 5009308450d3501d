#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/shared/Localization.h"
#include "platform/system/resource_dir.h"
#include "platform/ui/renderer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "widgets/lock/LockglanceEntryView.h"

namespace {

std::string lockProgram() { return (std::filesystem::path(TARVO_BINARY_DIR) / "LockglanceExtension").string(); }

TEST(Lockglance, OfferedForTheCircularFamilyOnlyUnderItsKind) {
    app::setLanguage("en", sys::resourceDir());
    const WidgetConfiguration configuration = Lockglance{}.body();
    EXPECT_EQ(configuration.kind, "Lockglance");
    EXPECT_EQ(configuration.configurationDisplayName, "TarvoCameraHD");
    EXPECT_EQ(configuration.description, "");
    EXPECT_EQ(configuration.supportedFamilies, std::vector<WidgetFamily>{WidgetFamily::AccessoryCircular});
}

TEST(Lockglance, TheCircularEntryShowsTheLockImage) {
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
    auto alpha = [&picture](int x, int y) { return picture.data()[y * picture.stride() + x * 4 + 3]; };
    for (auto [x, y] : {std::pair{1, 1}, {118, 1}, {1, 118}, {118, 118}, {10, 10}}) EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{60, 60}, {4, 60}, {115, 60}, {60, 4}, {60, 115}}) EXPECT_GT(alpha(x, y), 128) << x << "," << y;
}

TEST(LockglanceProgram, UnknownOptionsAreRefused) {
    EXPECT_EQ(test_support::runProgramCapture({lockProgram(), "--quick-action", "ITEM_1"}, true).exitCode, 2);
    EXPECT_EQ(test_support::runProgramCapture({lockProgram(), "--render"}, true).exitCode, 2);
}

}  // namespace
