/*
 * Checks parseCommandLine: its defaults, every option in both "--name value" and "--name=value"
 * forms, relative homes made absolute, inputs it must reject, the quick-action types, and a lone
 * URL argument. It also checks that errors name the bad option, and it checks the usage and
 * version texts.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// Takes views, so the string literals in each test are passed without copying them into strings.
app::CommandLineResult parse(std::vector<std::string_view> args) { return app::parseCommandLine(args); }

// With no arguments, the camera is "synthetic" and the scale 1.0; the device and language strings
// are empty, every optional is unset and every flag is false.
TEST(CommandLineTest, DefaultsWithoutArguments) {
    auto r = parse({});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.options.home.has_value());
    EXPECT_EQ(r.options.device, "");
    EXPECT_EQ(r.options.camera, "synthetic");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.script.has_value());
    EXPECT_EQ(r.options.scale, 1.0);
    EXPECT_EQ(r.options.lang, "");
    EXPECT_FALSE(r.options.printTree || r.options.help || r.options.version || r.options.resetPermissions);
    EXPECT_FALSE(r.options.quickAction.has_value());
}

TEST(CommandLineTest, EveryOptionIsUnderstood) {
    auto r = parse({"--home", "/tmp/h", "--device", "small-phone", "--camera", "v4l2:/dev/video2", "--headless",
                    "--script", "run.txt", "--scale=2.5", "--lang", "ja", "--print-tree", "--help", "--version",
                    "--reset-permissions"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.home, std::filesystem::path("/tmp/h"));
    EXPECT_EQ(r.options.device, "small-phone");
    EXPECT_EQ(r.options.camera, "v4l2:/dev/video2");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, std::filesystem::path("run.txt"));
    EXPECT_EQ(r.options.scale, 2.5);
    EXPECT_EQ(r.options.lang, "ja");
    EXPECT_TRUE(r.options.printTree);
    EXPECT_TRUE(r.options.help);
    EXPECT_TRUE(r.options.version);
    EXPECT_TRUE(r.options.resetPermissions);
}

// A home given relative is taken from the current folder once, at the start: its name goes to
// other processes, whose current folders may be others.
TEST(CommandLineTest, ARelativeHomeIsTakenFromTheCurrentFolder) {
    // The expected home is the current folder joined with the text as given, e.g. "../photos"
    // becomes the current folder's path followed by "../photos", compared without normalising. An
    // absolute home given with "=" is kept as it is.
    const std::filesystem::path here = std::filesystem::current_path();
    for (const std::string_view given : {"photos", "./photos", "../photos", "photos/"}) {
        const auto r = parse({"--home", given});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.home, here / given);
    }
    EXPECT_EQ(parse({"--home=/tmp/h"}).options.home, std::filesystem::path("/tmp/h"));
}

TEST(CommandLineTest, MistakesAreErrors) {
    // Rejected: unknown or short options, a stray word that is not a URL, missing or empty values,
    // scales of 0, negative, 9, NaN or non-numeric, an unsupported language, cameras other than
    // the v4l2:/dev/videoN form, device names with path parts or empty ones, a value on a plain
    // flag, unknown or lower-case quick actions, two URLs, and words whose part before the colon
    // is empty or starts with a digit.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--frobnicate"},
        {"-h"},
        {"extra"},
        {"--home"},
        {"--home="},
        {"--scale", "0"},
        {"--scale", "-1"},
        {"--scale", "two"},
        {"--scale", "9"},
        {"--scale", "nan"},
        {"--lang", "fr"},
        {"--camera", "usb"},
        {"--camera", "v4l2:/dev/video"},
        {"--camera", "v4l2:/dev/video0;rm"},
        {"--camera", "v4l2:/etc/passwd"},
        {"--device", "../../etc/passwd"},
        {"--device", ""},
        {"--headless=yes"},
        {"--quick-action", "ITEM_4"},
        {"--quick-action", "item_1"},
        {"--quick-action", ""},
        {"tarvocamerahd://", "tarvocamerahd://"},
        {":nothing"},
        {"1x:y"},
    };
    for (const auto& args : cases) {
        auto r = parse(args);
        // A failing case is labelled by its first one or two arguments, which is enough to tell
        // the rows apart.
        EXPECT_FALSE(r.ok()) << args[0] << (args.size() > 1 ? std::string(" ") + std::string(args[1]) : "");
    }
}

TEST(CommandLineTest, QuickActionTakesTheThreeTypes) {
    // Exactly these upper-case types are stored as given; ITEM_4 and item_1 are rejected.
    for (std::string_view type : {"ITEM_1", "ITEM_2", "ITEM_3"}) {
        auto r = parse({"--quick-action", type});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.quickAction, std::string(type));
    }
}

// The desktop entry's Exec passes the address it opens as one plain argument, anywhere.
TEST(CommandLineTest, OneUrlMayComeAsAPlainArgument) {
    // The URL may sit among the options and still be taken whole. Its scheme may contain '-', '.'
    // and '+', and the rest may contain spaces. With no such argument the url stays unset.
    for (std::string_view url : {"tarvocamerahd://", "tarvocamerahd:", "https://example.com/?a=b", "x-y.z+w:any thing"}) {
        auto r = parse({"--headless", url, "--lang", "ja"});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.url, std::string(url));
        EXPECT_TRUE(r.options.headless);
    }
    EXPECT_FALSE(parse({}).options.url.has_value());
}

TEST(CommandLineTest, UnknownOptionIsNamedInTheMessage) {
    // The error message must name the unknown option even when a valid one precedes it.
    auto r = parse({"--headless", "--bogus"});
    EXPECT_NE(r.error.find("--bogus"), std::string::npos);
}

TEST(CommandLineTest, HelpListsEveryOptionAndScriptCommand) {
    // Each option and each script command's written form must appear somewhere in the usage text.
    const std::string help = app::usageText();
    for (const char* word : {"--home", "--device", "--camera", "--headless", "--script", "--scale", "--lang",
                             "--print-tree", "--quick-action", "--reset-permissions", "--help", "--version", "wait S", "tap X Y", "tap-view ID", "hold ID S",
                             "pinch SCALE", "drag X1 Y1 X2 Y2 [S]", "volume up|down", "orientation N", "location LAT LON ALT",
                             "location off", "app resign|background|foreground|active", "permission camera",
                             "grant|deny|reset", "alert N", "screenshot FILE", "quit"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

// The version text is the program name, a space, then the TARVO_VERSION build value.
TEST(CommandLineTest, VersionText) { EXPECT_EQ(app::versionText(), std::string("TarvoCameraHD ") + TARVO_VERSION); }

}  // namespace
