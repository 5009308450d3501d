// The built program in a headless run shows the live synthetic picture under the controls.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace camera {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = test_support::tarvoProgram();

// A PNG read with Cairo's own decoder, as 0x00RRGGBB words.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu; }
};

Picture readPng(const fs::path& file) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < p.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            p.pixels.insert(p.pixels.end(), row, row + p.width);
        }
    }
    cairo_surface_destroy(s);
    return p;
}

class HeadlessPreviewTest : public ::testing::Test {
protected:
    TempDir homeDir_{"tarvo-preview"};
    const fs::path home_ = homeDir_.path();
};

TEST_F(HeadlessPreviewTest, ScreenshotShowsTheMovingPreview) {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    // The first-run tutorial is in front at a first launch: swipe to its last page and start.
    const fs::path script = home_ / "preview.txt";
    const fs::path first = home_ / "first.png";
    const fs::path second = home_ / "second.png";
    std::ofstream(script) << "wait 1\n"
                             "drag 300 300 40 300 0.3\n"
                             "wait 0.5\n"
                             "drag 300 300 40 300 0.3\n"
                             "wait 0.5\n"
                             "tap-view uiButtonClose\n"
                             "wait 1\n"
                             "screenshot " << first.string() << "\n"
                             "wait 0.5\n"
                             "screenshot " << second.string() << "\n"
                             "quit\n";
    ASSERT_EQ(test_support::runProgram({kProgram.string(), "--headless", "--device", "plain-phone", "--home",
                                        home_.string(), "--script", script.string()}),
              0);
    const Picture a = readPng(first);
    const Picture b = readPng(second);
    // The plain phone is 375 x 667 points; headless pictures are drawn at 2x.
    ASSERT_GT(a.width, 0);
    EXPECT_EQ(a.width % 375, 0);
    EXPECT_EQ(a.height * 375, a.width * 667);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);

    // The preview band between the top row and the zoom row: mostly not black, and moving.
    const double scale = a.width / 375.0;
    int lit = 0, changed = 0, total = 0;
    for (int y = static_cast<int>(150 * scale); y < static_cast<int>(450 * scale); y += 3) {
        for (int x = 0; x < a.width; x += 3) {
            ++total;
            if (a.at(x, y) != 0) ++lit;
            if (a.at(x, y) != b.at(x, y)) ++changed;
        }
    }
    EXPECT_GT(lit, total / 2);
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace camera
