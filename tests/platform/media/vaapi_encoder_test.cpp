/*
 * Checks that firstRenderNode picks the lowest-numbered render entry in a device folder. It
 * ignores other entries and returns an empty string for an empty or missing folder.
 */
#include "platform/media/vaapi_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace media {
namespace {

namespace fs = std::filesystem;

TEST(VaapiEncoderTest, FirstRenderNodeIsTheLowestRenderEntry) {
    TempDir temp;
    const fs::path dir = temp.path() / "dri";
    fs::create_directories(dir);
    EXPECT_EQ(firstRenderNode(dir.string()), "");
    // Files are created out of order, with non-render names mixed in, so the result must come from
    // comparing names rather than from listing order.
    for (const char* name : {"card0", "renderD129", "renderD128", "by-path"}) std::ofstream(dir / name) << "";
    EXPECT_EQ(firstRenderNode(dir.string()), (dir / "renderD128").string());
    fs::remove_all(dir);
    // After the folder is removed, the function returns an empty string rather than failing.
    EXPECT_EQ(firstRenderNode(dir.string()), "");
}

}  // namespace
}  // namespace media
