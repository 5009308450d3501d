// Every row of the four candidate tables as the resolution menu writes it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/camera/rules/ResolutionMenuText.h"
#include "app/camera/rules/ResolutionTables.h"

namespace camera {
namespace {

// One menu line per candidate row, in table order, for the given mode, side and screen flag.
std::vector<std::string> lines(CameraPosi posi, CameraDev dev, bool wideScreen) {
    std::vector<std::string> out;
    for (const ResoRow& row : resolutionCandidates(posi, dev)) out.push_back(resolutionMenuLine(row, dev, posi, wideScreen));
    return out;
}

// Back lines start with two spaces and front lines with one, and the 720 rows get extra spaces
// before their label, so the exact spacing is part of what is compared.
TEST(ResolutionMenuText, BackVideoRows) {
    const std::vector<std::string> expected = {"  3840 x 2160  4K", "  1920 x 1080  FullHD 60fps", "  1920 x 1080  FullHD",
                                               "  1280 x 720    HD"};
    EXPECT_EQ(lines(CameraPosiVideo, CameraDevBack, false), expected);
    // Passing wideScreen as true or false must give the same video lines.
    EXPECT_EQ(lines(CameraPosiVideo, CameraDevBack, true), expected) << "the screen's shape does not matter in video";
}

TEST(ResolutionMenuText, FrontVideoRows) {
    EXPECT_EQ(lines(CameraPosiVideo, CameraDevFront, true),
              (std::vector<std::string>{" 1920 x 1080  FullHD", " 1280 x 720    HD", " 640 x 480"}));
}

// Without a notch the 16:9 photo rows are labelled Full screen, the square rows read Square, and
// the 4:3 rows get no label.
TEST(ResolutionMenuText, BackPhotoRowsOnAPhoneWithoutNotch) {
    EXPECT_EQ(lines(CameraPosiPhoto, CameraDevBack, false),
              (std::vector<std::string>{"  4032 x 3024", "  3840 x 2160  Full screen", "  3264 x 2448", "  2592 x 1936",
                                        "  3024 x 3024  Square", "  2448 x 2448  Square", "  1920 x 1080  Full screen",
                                        "  1280 x 720    Full screen"}));
}

// Notched phones and tablets get 16:9 in place of Full screen; every other line stays the same.
TEST(ResolutionMenuText, BackPhotoRowsOnANotchedPhoneOrATablet) {
    EXPECT_EQ(lines(CameraPosiPhoto, CameraDevBack, true),
              (std::vector<std::string>{"  4032 x 3024", "  3840 x 2160  16:9", "  3264 x 2448", "  2592 x 1936",
                                        "  3024 x 3024  Square", "  2448 x 2448  Square", "  1920 x 1080  16:9",
                                        "  1280 x 720    16:9"}));
}

// Front rows never carry a ratio label, only Square, whatever the screen flag says.
TEST(ResolutionMenuText, FrontPhotoRowsNeverGetARatio) {
    const std::vector<std::string> expected = {" 3088 x 2320", " 3088 x 2316", " 2320 x 2320  Square", " 2316 x 2316  Square",
                                               " 1280 x 960",  " 960 x 960  Square", " 640 x 480"};
    EXPECT_EQ(lines(CameraPosiPhoto, CameraDevFront, false), expected);
    EXPECT_EQ(lines(CameraPosiPhoto, CameraDevFront, true), expected);
}

// The saved size is scaled by ResoUp and rounded up in single precision before it is written.
TEST(ResolutionMenuText, ScaledRowsAreRoundedUp) {
    struct Case {
        ResoRow row;
        CameraPosi posi;
        std::string line;
    };
    // 1920 x 1080 times 2 is written 3840 x 2160. 1000 x 563 times 1.28 is 1280 x 720.64, rounded
    // up to 1280 x 721. The video row is written as 1280 x 720 with its HD label. 1700 x 1000 is
    // neither 16:9 nor square, so it gets no label.
    const Case cases[] = {
        {{3840, 2160, 20, 240, 1920, 1080, 2.0f, 30, 0}, CameraPosiPhoto, "  3840 x 2160  16:9"},
        {{1280, 720, 20, 240, 1000, 563, 1.28f, 30, 0}, CameraPosiPhoto, "  1280 x 721  16:9"},
        {{1280, 720, 30, 240, 960, 540, 1.3333334f, 30, 1}, CameraPosiVideo, "  1280 x 720    HD"},
        {{1920, 1080, 20, 240, 1700, 1000, 1.0f, 30, 0}, CameraPosiPhoto, "  1700 x 1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolutionMenuLine(c.row, CameraDevBack, c.posi, true), c.line) << c.line;
}

}  // namespace
}  // namespace camera
