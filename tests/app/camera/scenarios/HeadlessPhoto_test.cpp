// The built program, run headless: a tap on the shutter in photo mode leaves an upright JPEG of the
// chosen row's size in the library folder, with the EXIF dates and, when tagging is on and a fix
// exists, the GPS block.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/media/jpeg.h"
#include "tests/platform/media/tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Each test makes its own directory with mkdtemp as the program's home and removes it in the
// destructor.
class HeadlessPhotoTest : public ::testing::Test {
protected:
    HeadlessPhotoTest() {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is held in a
        // writable std::string.
        std::string pattern = (fs::temp_directory_path() / "tarvo-headless-photo-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        fs::create_directories(home_ / "Library/Preferences");
    }
    ~HeadlessPhotoTest() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(home_, ec);
    }

    // The settings file and the script are rewritten on every call, so each run starts from
    // exactly the JSON passed in.
    int run(const std::string& settings, const std::string& script) {
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << settings;
        std::ofstream(home_ / "run.script") << script;
        const fs::path app = fs::path(TARVO_BINARY_DIR) / "TarvoCameraHD";
        // A missing binary returns -1, which fails the caller's comparison with 0 instead of
        // skipping the test.
        if (!fs::exists(app)) return -1;
        return testing_tools::runTool({app.string(), "--headless", "--lang", "en", "--home", home_.string(), "--script",
                                       (home_ / "run.script").string()})
            .exitCode;
    }

    std::vector<fs::path> photos() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(home_ / "Pictures")) {
            if (e.path().extension() == ".JPG") found.push_back(e.path());
        }
        return found;
    }

    static nlohmann::json tags(const fs::path& file) {
        // -n gives numeric values, -G prefixes each key with its group (as in "EXIF:Orientation"),
        // and -json prints an array with one object per file, hence at(0).
        const auto r = testing_tools::runTool({"exiftool", "-n", "-json", "-G", file.string()});
        return nlohmann::json::parse(r.out).at(0);
    }

    // Mean blue minus green over a band of the picture: the synthetic sky is blue, its ground green.
    static double skyness(const media::Image& img, int x0, int y0, int x1, int y1) {
        double sum = 0;
        long n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Each pixel takes four bytes with blue first and green second; an empty band
                // returns 0 rather than dividing by zero.
                const std::uint8_t* p = img.row(y) + 4 * x;
                sum += static_cast<double>(p[0]) - static_cast<double>(p[1]);
                ++n;
            }
        }
        return n ? sum / static_cast<double>(n) : 0;
    }

    fs::path home_;
};

// Two seconds for the capture to start, one shutter tap, then two seconds for the photo to be
// saved before quitting.
constexpr const char* kShoot = "wait 2\ntap-view uiButtonRec\nwait 2\nquit\n";

TEST_F(HeadlessPhotoTest, PortraitShotIsTurnedAndOfTheRowSize) {
    ASSERT_EQ(run(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1, "KEY_SettingResolutionPhotoBack": 2})", kShoot), 0);
    const auto files = photos();
    ASSERT_EQ(files.size(), 1u);
    const auto t = tags(files[0]);
    EXPECT_EQ(t.value("File:ImageWidth", 0), 2448);
    EXPECT_EQ(t.value("File:ImageHeight", 0), 3264);
    // Orientation 1 shows the pixels themselves are stored upright rather than turned by the tag.
    EXPECT_EQ(t.value("EXIF:Orientation", 0), 1);
    const std::string date = t.value("EXIF:DateTimeOriginal", "");
    // An EXIF date such as "YYYY:MM:DD HH:MM:SS" is 19 characters long.
    EXPECT_EQ(date.size(), 19u);
    EXPECT_EQ(t.value("EXIF:CreateDate", ""), date);
    EXPECT_FALSE(t.contains("EXIF:GPSLatitude"));
    // Once the photo reaches the library, the temporary copy in Documents is no longer there.
    EXPECT_FALSE(fs::exists(home_ / "Documents/temp_Photo2.jpg"));
    // Held upright, the sensor's top (the sky) is turned to the right-hand side.
    const media::Image img = media::decodeJpegFile(files[0], 8);
    ASSERT_FALSE(img.empty());
    const int w = img.width(), h = img.height();
    // The right-hand quarter must be bluer than the left-hand quarter by more than 40 levels on
    // average.
    EXPECT_GT(skyness(img, 3 * w / 4, 0, w, h), skyness(img, 0, 0, w / 4, h) + 40);
}

TEST_F(HeadlessPhotoTest, LandscapeShotWithGpsCarriesTheFix) {
    const std::string script =
        "wait 1\napp resign\napp active\nwait 1\nlocation -33.8688 -70.6693 -12.5\norientation 3\n" + std::string(kShoot);
    ASSERT_EQ(run(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1, "KEY_GpsUse": true, "KEY_SettingResolutionPhotoBack": 2})",
                  script),
              0);
    const auto files = photos();
    ASSERT_EQ(files.size(), 1u);
    const auto t = tags(files[0]);
    EXPECT_EQ(t.value("File:ImageWidth", 0), 3264);
    EXPECT_EQ(t.value("File:ImageHeight", 0), 2448);
    // The negative latitude, longitude and altitude are stored as positive numbers with S, W and
    // an altitude reference of 1 (below sea level).
    EXPECT_EQ(t.value("EXIF:GPSLatitudeRef", ""), "S");
    EXPECT_EQ(t.value("EXIF:GPSLongitudeRef", ""), "W");
    EXPECT_EQ(t.value("EXIF:GPSAltitudeRef", -1), 1);
    EXPECT_NEAR(t.value("EXIF:GPSLatitude", 0.0), 33.8688, 1e-4);
    EXPECT_NEAR(t.value("EXIF:GPSLongitude", 0.0), 70.6693, 1e-4);
    EXPECT_NEAR(t.value("EXIF:GPSAltitude", 0.0), 12.5, 1e-3);
    const media::Image img = media::decodeJpegFile(files[0], 8);
    ASSERT_FALSE(img.empty());
    const int w = img.width(), h = img.height();
    // Here the top quarter of the image holds the sky, so the picture is stored upright for
    // landscape as well.
    EXPECT_GT(skyness(img, 0, 0, w, h / 4), skyness(img, 0, 3 * h / 4, w, h) + 40);
}

TEST_F(HeadlessPhotoTest, RefusedLibraryKeepsThePhotoForRecovery) {
    // The refusal is the answer given when the screen first asks, 0.2 s after start.
    const std::string script = "permission photos deny\nwait 2\ntap-view uiButtonRec\nwait 6\nquit\n";
    ASSERT_EQ(run(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})", script), 0);
    EXPECT_TRUE(photos().empty());
    // The refused photo stays in Documents under the temporary name, still carrying its EXIF
    // dates.
    ASSERT_TRUE(fs::exists(home_ / "Documents/temp_Photo2.jpg"));
    const auto t = tags(home_ / "Documents/temp_Photo2.jpg");
    EXPECT_EQ(t.value("EXIF:DateTimeOriginal", "").size(), 19u);
}

}  // namespace
