// The help pictures the build draws hold the whole help text: the page drawn on paper with room
// to spare ends inside the picture, with blank paper below its last line.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "tools/artwork/canvas.h"
#include "tools/artwork/pictures.h"

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The lowest pixel row holding anything but white paper; -1 for a blank picture.
int lastInkRow(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    for (int y = cairo_image_surface_get_height(surface) - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if (row[x] != 0xffffffffu) return y;
    }
    return -1;
}

TEST(HelpPicture, EachLanguageHoldsItsWholeTextWithBlankPaperBelow) {
    const std::filesystem::path images = std::filesystem::path(TARVO_BINARY_DIR) / "resources" / "images";
    const struct {
        bool english;
        const char* file;
    } cases[] = {{true, "TarvoHelpE05@2x.png"}, {false, "TarvoHelpJ11@2x.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Far taller than any help page: whatever the page draws lands on it.
        const artwork::Canvas paper(artwork::kHelpWidth, 4000);
        artwork::helpPage(paper, c.english);
        const int textEnd = lastInkRow(cairo_get_target(paper.cr()));
        ASSERT_GT(textEnd, 0);

        const Surface built(cairo_image_surface_create_from_png((images / c.file).c_str()));
        ASSERT_EQ(cairo_surface_status(built.get()), CAIRO_STATUS_SUCCESS);
        const int height = cairo_image_surface_get_height(built.get());
        EXPECT_EQ(cairo_image_surface_get_width(built.get()), artwork::kHelpWidth * artwork::kScale);
        EXPECT_LT(textEnd, height - 20 * artwork::kScale) << "the text runs on to pixel row " << textEnd;
        EXPECT_EQ(lastInkRow(built.get()), textEnd);
    }
}

}  // namespace
