/*
 * Tests photo composition on pictures whose content can be read back: a frame split into four
 * coloured quadrants is turned and mirrored by photoPlan and composePhoto, saved as JPEG, decoded,
 * and the colour at each quadrant's centre is read as a letter. Other tests check that
 * composePhoto leaves its input untouched, that the date stamp lands in the bottom right of the
 * final cut picture, and that photoBands, the band-by-band path, gives the same pixels and the
 * same JPEG bytes as applying each plan step to the whole picture. Each test gets its own
 * temporary folder, removed afterwards.
 */
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/photo/PhotoComposition.h"
#include "app/camera/photo/PhotoMetadata.h"
#include "app/shared/common_image.h"
#include "platform/media/jpeg.h"

namespace camera {
namespace {

struct Rgb {
    int r, g, b;
};

// R red, G green, B blue, Y yellow.
Rgb colourOf(char c) {
    switch (c) {
        case 'R': return {255, 0, 0};
        case 'G': return {0, 255, 0};
        case 'B': return {0, 0, 255};
        // Any other letter, Y included, gives yellow.
        default: return {255, 255, 0};
    }
}

// A landscape frame in four quadrants: red top left, green top right, blue bottom left, yellow
// bottom right.
media::Image quadrantFrame(int w, int h) {
    media::Image img = media::Image::create(w, h);
    const char layout[2][2] = {{'R', 'G'}, {'B', 'Y'}};
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = img.row(y);
        for (int x = 0; x < w; ++x) {
            // Top half is layout row 0 and left half column 0; in a 320x240 frame, pixel (200, 50)
            // falls in the top right and is green.
            const Rgb c = colourOf(layout[y < h / 2 ? 0 : 1][x < w / 2 ? 0 : 1]);
            // Pixels are four bytes each in blue, green, red, alpha order, the same order
            // quadrantAt reads.
            row[4 * x] = static_cast<std::uint8_t>(c.b);
            row[4 * x + 1] = static_cast<std::uint8_t>(c.g);
            row[4 * x + 2] = static_cast<std::uint8_t>(c.r);
            row[4 * x + 3] = 255;
        }
    }
    return img;
}

// The colour at the centre of a quadrant of the decoded photo, as one of the four letters.
char quadrantAt(const media::Image& img, int qx, int qy) {
    // Centre of quadrant qx, qy; for a 240-wide photo, qx = 1 gives x = 60 + 120 = 180.
    const int x = img.width() / 4 + qx * img.width() / 2;
    const int y = img.height() / 4 + qy * img.height() / 2;
    const std::uint8_t* p = img.row(y) + 4 * x;
    // A threshold of 128 per channel absorbs JPEG error; any mix other than the four pure colours
    // reads as '?'.
    const bool r = p[2] > 128, g = p[1] > 128, b = p[0] > 128;
    if (r && g && !b) return 'Y';
    if (r && !g && !b) return 'R';
    if (!r && g && !b) return 'G';
    if (!r && !g && b) return 'B';
    return '?';
}

class PhotoCompositionTest : public ::testing::Test {
protected:
    PhotoCompositionTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-photo-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern must be a mutable
        // copy.
        dir_ = ::mkdtemp(pattern.data());
    }
    ~PhotoCompositionTest() override {
        std::error_code ec;
        // The error_code overload ignores cleanup failures instead of throwing from a destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

// Camera side x the four holds x the mirror setting; each photo is written as a JPEG, decoded
// again and read quadrant by quadrant (top left, top right, bottom left, bottom right).
TEST_F(PhotoCompositionTest, TurnAndMirrorTableAfterJpegRoundTrip) {
    struct Case {
        CameraDev dev;
        int orientation;
        bool mirrorSetting;
        const char* quadrants;
        bool portrait;
    };
    // Quadrants are read top left, top right, bottom left, bottom right; orientations 1 and 2 give
    // a 240x320 portrait photo. Back rows are the same with the mirror setting on, since only
    // front photos are mirrored. Front orientation 3 gives YBGR, a half turn of RGBY, and BYRG
    // once mirrored.
    const Case cases[] = {
        {CameraDevBack, 1, false, "BRYG", true},  {CameraDevBack, 2, false, "GYRB", true},
        {CameraDevBack, 3, false, "RGBY", false}, {CameraDevBack, 4, false, "YBGR", false},
        {CameraDevBack, 1, true, "BRYG", true},   {CameraDevBack, 2, true, "GYRB", true},
        {CameraDevBack, 3, true, "RGBY", false},  {CameraDevBack, 4, true, "YBGR", false},
        {CameraDevFront, 1, false, "BRYG", true}, {CameraDevFront, 2, false, "GYRB", true},
        {CameraDevFront, 3, false, "YBGR", false}, {CameraDevFront, 4, false, "RGBY", false},
        {CameraDevFront, 1, true, "RBGY", true},  {CameraDevFront, 2, true, "YGBR", true},
        {CameraDevFront, 3, true, "BYRG", false}, {CameraDevFront, 4, true, "GRYB", false},
    };
    const media::Image frame = quadrantFrame(320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.dev == CameraDevBack ? "back" : "front") << " orientation "
                                        << c.orientation << (c.mirrorSetting ? " mirror on" : " mirror off"));
        PhotoInputs in;
        in.cameraDev = c.dev;
        in.orientationNow = c.orientation;
        in.frontInversion = c.mirrorSetting;
        in.orgWidth = 320;
        in.orgHeight = 240;
        in.videoWidth = 320;
        in.videoHeight = 240;
        // No date text, so only turning and mirroring change the picture.
        const media::Image photo = composePhoto(frame, photoPlan(in), std::nullopt);
        const auto file = dir_ / "photo.jpg";
        // Saving and decoding again checks the photo as stored, not only the in-memory image.
        ASSERT_TRUE(common::subPhotoFileSave(photo, photoMetadata({}, std::nullopt), file).ok);
        const media::Image decoded = media::decodeJpegFile(file);
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(decoded.width(), c.portrait ? 240 : 320);
        EXPECT_EQ(decoded.height(), c.portrait ? 320 : 240);
        const std::string got{quadrantAt(decoded, 0, 0), quadrantAt(decoded, 1, 0), quadrantAt(decoded, 0, 1),
                              quadrantAt(decoded, 1, 1)};
        EXPECT_EQ(got, c.quadrants);
    }
}

TEST_F(PhotoCompositionTest, TheFrameHandedInIsNeverWrittenTo) {
    const media::Image frame = quadrantFrame(64, 48);
    const media::Image before = frame.clone();
    PhotoInputs in;
    in.orientationNow = 3;  // no turn: the photo starts as the frame itself
    in.videoWidth = 64;
    in.videoHeight = 48;
    const media::Image photo = composePhoto(frame, photoPlan(in), std::string("2026/01/02  03:04"));
    // The output must not share the frame's buffer even when no turn is needed, and memcmp over
    // the whole frame against its clone shows no byte changed.
    EXPECT_FALSE(photo.sharesBufferWith(frame));
    EXPECT_EQ(0, std::memcmp(frame.data(), before.data(), frame.byteSize()));
}

TEST_F(PhotoCompositionTest, DateStampLandsInTheBottomRightOfTheFinalPicture) {
    // A square cut of a portrait photo: the stamp must be inside the cut picture's corner.
    media::Image frame = media::Image::create(400, 300);
    frame.fill(40, 40, 40);
    PhotoInputs in;
    in.orientationNow = 1;
    in.orgWidth = 400;
    in.orgHeight = 300;
    // A 300x300 save size asks for a square photo; orientation 1 is a portrait hold, so the
    // 400x300 frame becomes 300 wide and 400 tall before the cut keeps 300x300.
    in.videoWidth = 300;
    in.videoHeight = 300;
    const std::string text = "2026/01/02  03:04";
    const media::Image photo = composePhoto(frame, photoPlan(in), text);
    ASSERT_EQ(photo.width(), 300);
    ASSERT_EQ(photo.height(), 300);
    // The bounds are where the stamp is drawn in a picture of this size; a midpoint past 150 on
    // both axes puts it in the bottom-right quarter.
    const core::Rect stamp = common::photoAndTextBounds(photo, text, 1, true);
    EXPECT_GT(stamp.midX(), 150);
    EXPECT_GT(stamp.midY(), 150);
    bool changed = false;
    // The bounds are clamped to the picture so the scan never reads outside it.
    const int x0 = std::max(0, static_cast<int>(stamp.minX())), x1 = std::min(300, static_cast<int>(stamp.maxX()));
    const int y0 = std::max(0, static_cast<int>(stamp.minY())), y1 = std::min(300, static_cast<int>(stamp.maxY()));
    for (int y = y0; y < y1 && !changed; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The frame is filled with 40 in every channel, so a green byte above 200 can only
            // come from the white stamp.
            if (photo.row(y)[4 * x + 1] > 200) {
                changed = true;
                break;
            }
        }
    }
    EXPECT_TRUE(changed) << "no white stamp pixels in the corner";
}

// The photo made step by step on whole pictures with the image utilities, as the plan lists them.
media::Image stepByStep(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& text) {
    // Steps run in the plan's order, turn, mirror, downscale, square cut, then stamp, so the stamp
    // is placed on the final size.
    media::Image img = frame;
    // When rotateImage yields nothing the picture stays as it is.
    if (auto turned = common::rotateImage(img, plan.angle)) img = *turned;
    if (plan.mirror) img = common::photoInversion(img);
    if (plan.downscale)
        img = common::resizedImage2(img, core::Size{double(plan.downscale->width), double(plan.downscale->height)});
    if (plan.squareCut) img = squareCut(img, *plan.squareCut);
    if (text) img = common::photoAndText(img, *text, 1, true);
    return img;
}

int largestDifference(const media::Image& a, const media::Image& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x) most = std::max(most, std::abs(a.row(y)[x] - b.row(y)[x]));
    return most;
}

TEST_F(PhotoCompositionTest, BandsGiveThePhotoTheStepsWouldMakeWhole) {
    // Textured so a misplaced band or pixel shows; a size no band height divides.
    media::Image frame = media::Image::create(333, 250);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            std::uint8_t* p = frame.row(y) + 4 * x;
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            // The channels vary with x and y so any shifted, flipped or misordered pixel changes
            // the value; the uint8_t casts wrap past 255.
            p[2] = std::uint8_t(x * 3 + y * 7);
            p[3] = 255;
        }
    const std::string text = "2026/01/02  03:04";
    for (const int angle : {0, 90, 180, 270}) {
        for (const bool mirror : {false, true}) {
            for (const int extra : {0, 1, 2}) {
                PhotoPlan plan{angle, mirror, std::nullopt, std::nullopt};
                // The downscale target follows the turned shape: 150x200 for portrait angles,
                // 200x150 otherwise.
                if (extra == 1) plan.downscale = photoTurnIsPortrait(angle) ? PixelSize{150, 200} : PixelSize{200, 150};
                // 240x240 fits inside the 250-pixel short side at every angle.
                if (extra == 2) plan.squareCut = PixelSize{240, 240};
                for (const bool stamped : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "angle " << angle << " mirror " << mirror << " extra " << extra
                                                    << " stamp " << stamped);
                    const std::optional<std::string> stamp = stamped ? std::optional(text) : std::nullopt;
                    const media::Image expected = stepByStep(frame, plan, stamp);
                    // materialize joins the bands into one picture; the difference must be exactly
                    // 0, not merely small.
                    const media::Image got = media::materialize(photoBands(frame, plan, stamp));
                    ASSERT_EQ(got.width(), expected.width());
                    ASSERT_EQ(got.height(), expected.height());
                    EXPECT_EQ(largestDifference(got, expected), 0);

                    // Written in bands, read back: the same picture the whole one gives.
                    std::vector<std::uint8_t> fromBands, fromWhole;
                    ASSERT_TRUE(media::JpegWriter().toMemory(photoBands(frame, plan, stamp), {}, fromBands));
                    ASSERT_TRUE(media::JpegWriter().toMemory(expected, {}, fromWhole));
                    // Byte-equal JPEGs show that feeding bands to the writer encodes the same as
                    // the whole image.
                    EXPECT_TRUE(fromBands == fromWhole);
                }
            }
        }
    }
}

}  // namespace
}  // namespace camera
