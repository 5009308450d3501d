/*
 * Writes two identical 8 by 4 pixel PNGs into a temporary folder, one carrying the @2x suffix, and
 * registers that folder with an image library. The tests check how names resolve to files, that
 * images added in code and a provider take precedence over files, and how scale turns pixels into
 * point sizes.
 */
#include <gtest/gtest.h>


#include <filesystem>

#include "platform/ui/image.h"
#include "platform/ui/renderer.h"
#include "tests/support/temp_dir.h"

namespace {

class ImageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "sub");
        media::Image px = media::Image::create(8, 4);
        px.fill(0, 0, 255);
        ASSERT_TRUE(ui::writePng(px, (dir / "plain.png").string()));
        ASSERT_TRUE(ui::writePng(px, (dir / "retina@2x.png").string()));
        library.addFolder(dir.string());
    }
    // The folder must be declared before dir, which is initialised from it; declaration order sets
    // initialisation order.
    const TempDir folder{"ui-images"};
    const std::filesystem::path dir = folder.path();
    ui::ImageLibrary library;
};

TEST_F(ImageLibraryTest, FindsPngFilesByName) {
    struct Case {
        const char* name;
        double width;  // points; 0 = not found
    };
    const Case cases[] = {
        {"plain.png", 8}, {"plain", 8},          // extension optional
        {"retina@2x.png", 4}, {"retina.png", 4}, // the @2x file serves the plain name, at half size
        {"missing.png", 0}, {"", 0},
        {"../plain.png", 0}, {"/etc/passwd", 0}, // never outside the folders
    };
    // A found image reports the name it was asked for, not the file's name; the @2x file's 8
    // pixels count as 4 points.
    for (const auto& c : cases) {
        const ui::Image img = library.named(c.name);
        EXPECT_EQ(img.size().width, c.width) << c.name;
        if (c.width > 0) {
            EXPECT_EQ(img.name(), c.name);
        }
    }
}

TEST_F(ImageLibraryTest, CodeAndProviderComeFirst) {
    library.add("plain.png", ui::Image::solid(2, 2, 0, 255, 0));
    EXPECT_EQ(library.named("plain.png").pixelWidth(), 2);
    library.setProvider([](const std::string& n) { return n == "made" ? ui::Image::solid(3, 3, 0, 0, 0) : ui::Image{}; });
    EXPECT_EQ(library.named("made").pixelWidth(), 3);
    // The provider returns an empty image for names it does not make, and the lookup still reaches
    // the @2x file, whose pixel width stays 8.
    EXPECT_EQ(library.named("retina.png").pixelWidth(), 8);
}

TEST(ImageTest, MediaRoundTripAndCaps) {
    media::Image m = media::Image::create(3, 2);
    m.fill(10, 20, 30, 255);
    // At scale 2 the 3 pixel wide image measures 1.5 points.
    const ui::Image img = ui::Image::fromMedia(m, 2);
    EXPECT_EQ(img.size().width, 1.5);
    const media::Image back = img.toMedia();
    // Row 1, pixel 2, third byte at 4 bytes per pixel: the third fill component, 30.
    EXPECT_EQ(back.row(1)[4 * 2 + 2], 30);
    // stretchable returns a new image; the original stays without caps.
    const ui::Image s = img.stretchable(4, 0);
    EXPECT_TRUE(s.isStretchable());
    EXPECT_FALSE(img.isStretchable());
    EXPECT_TRUE(ui::Image::fromPngFile("/nonexistent.png").empty());
}

}  // namespace
