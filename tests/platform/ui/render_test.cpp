/*
 * Checks the UI renderer by building a scene of views at scale 2, rendering it to a BGRA image and
 * testing pixels chosen for each drawing rule. The same scene is also compared against a stored
 * PNG, written and read back as a PNG, and dumped as a JSON view tree. Smaller cases draw a view
 * halfway through an animation on a manual clock and measure and draw text. makeScene is shared by
 * several tests, so the order it adds subviews fixes the indices the TreeDump test reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/run_loop.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "platform/ui/tree_dump.h"
#include "platform/ui/window.h"
#include "tests/support/temp_dir.h"

namespace {

using ui::Color;
using ui::Rect;

// Channels are held as int so they subtract and print as numbers in test messages.
struct Bgra {
    int b, g, r, a;
};

// Reads pixel (x, y) as four bytes in B, G, R, A order; x and y must lie inside the image.
Bgra at(const media::Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Pixels in points x scale 2.
Bgra atPoint(const media::Image& img, double x, double y) {
    // Truncates toward zero: point 5.2 becomes pixel 10, and 5.5 becomes pixel 11.
    return at(img, static_cast<int>(x * 2), static_cast<int>(y * 2));
}

// Every channel must be within tolerance; `what` names the spot in the failure message.
void expectColor(Bgra got, Bgra want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

// A small scene with every drawing rule in it.
std::unique_ptr<ui::Window> makeScene() {
    // 100 x 80 points at scale 2, which gives the 200 x 160 pixels asserted below.
    auto window = std::make_unique<ui::Window>(ui::Size{100, 80}, 2);
    auto& root = window->rootView();
    auto bg = std::make_shared<ui::View>(Rect(0, 0, 100, 80));
    bg->setBackgroundColor(Color::whiteColor());
    root.addSubview(bg);

    auto rounded = std::make_shared<ui::View>(Rect(5, 5, 30, 30));
    rounded->setBackgroundColor(Color::red());
    rounded->setCornerRadius(10);
    rounded->setBorderWidth(2);
    rounded->setBorderColor(Color::blue());
    bg->addSubview(rounded);

    // Half-transparent parent: its opaque child shows at half strength.
    auto faded = std::make_shared<ui::View>(Rect(40, 5, 20, 20));
    faded->setAlpha(0.5);
    auto fadedChild = std::make_shared<ui::View>(Rect(0, 0, 20, 20));
    fadedChild->setBackgroundColor(Color::black());
    faded->addSubview(fadedChild);
    bg->addSubview(faded);

    // Clipping parent: the child's part outside (x >= 85) is cut.
    auto clip = std::make_shared<ui::View>(Rect(65, 5, 20, 20));
    clip->setClipsToBounds(true);
    // In clip's coordinates, so it spans x 75 to 95 in bg while clip ends at 85.
    auto overflow = std::make_shared<ui::View>(Rect(10, 0, 20, 20));
    overflow->setBackgroundColor(Color::green());
    clip->addSubview(overflow);
    bg->addSubview(clip);

    // A bar 40 x 6 turned upright about its centre (20, 60).
    auto bar = std::make_shared<ui::View>(Rect(0, 57, 40, 6));
    bar->setBackgroundColor(Color::blue());
    bar->setRotation(M_PI / 2);
    bg->addSubview(bar);

    auto hidden = std::make_shared<ui::View>(Rect(45, 45, 10, 10));
    // Would show as magenta if the hidden flag were ignored.
    hidden->setBackgroundColor(Color::rgb(1, 0, 1));
    hidden->setHidden(true);
    bg->addSubview(hidden);

    // A 4 x 2 pixel picture (yellow left half, cyan right half) fitted into a square.
    media::Image pic = media::Image::create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = pic.row(y) + x * 4;
            // Bytes are B, G, R, A: columns 0 and 1 get B 0, G 255, R 255 (yellow), and columns 2
            // and 3 get B 255, G 255, R 0 (cyan).
            p[0] = x < 2 ? 0 : 255;
            p[1] = 255;
            p[2] = x < 2 ? 255 : 0;
            p[3] = 255;
        }
    // A 2:1 picture in a 30 x 30 frame fits at 30 x 15, leaving 7.5 points empty above and below.
    auto image = std::make_shared<ui::ImageView>(Rect(60, 40, 30, 30), ui::Image::fromMedia(pic).withName("pic"));
    image->setContentMode(ui::ContentMode::AspectFit);
    // The TreeDump test finds this view by its identifier.
    image->setIdentifier("picture");
    bg->addSubview(image);
    return window;
}

TEST(Renderer, DrawsEachRule) {
    auto window = makeScene();
    const media::Image img = ui::renderWindow(*window);
    ASSERT_EQ(img.width(), 200);
    ASSERT_EQ(img.height(), 160);
    const Bgra white{255, 255, 255, 255}, red{0, 0, 255, 255}, blue{255, 0, 0, 255}, green{0, 255, 0, 255};
    expectColor(atPoint(img, 20, 20), red, 0, "inside the rounded square");
    // 0.2 points in from the corner lies outside the arc of radius 10, so the white background
    // shows.
    expectColor(atPoint(img, 5.2, 5.2), white, 0, "cut corner");
    // y 5.5 is within the 2-point border band that starts at the frame's top edge, y 5.
    expectColor(atPoint(img, 20, 5.5), blue, 0, "border on the top edge");
    // Black at alpha 0.5 over white gives about 127.5 per channel, hence 128 with a tolerance of
    // 2.
    expectColor(atPoint(img, 50, 15), {128, 128, 128, 255}, 2, "half-faded black");
    expectColor(atPoint(img, 80, 15), green, 0, "child inside the clip");
    // x 90 lies inside the child's frame (75 to 95) but past the clip's right edge at 85.
    expectColor(atPoint(img, 90, 15), white, 0, "child outside the clip");
    expectColor(atPoint(img, 20, 44), blue, 0, "upright bar, top part");
    // Unturned, the bar covered x 0 to 40 at y 57 to 63; turned, it covers x 17 to 23 at y 40 to
    // 80.
    expectColor(atPoint(img, 35, 60), white, 0, "where the bar lay unturned");
    expectColor(atPoint(img, 50, 50), white, 0, "hidden view");
    // Aspect fit: a 30 x 15 picture centred vertically in 30 x 30 (y 47.5 to 62.5).
    expectColor(atPoint(img, 65, 55), {0, 255, 255, 255}, 40, "left half of the picture (yellow)");
    expectColor(atPoint(img, 85, 55), {255, 255, 0, 255}, 40, "right half of the picture (cyan)");
    // y 43 lies between the frame's top at 40 and the picture's top at 47.5.
    expectColor(atPoint(img, 75, 43), white, 0, "above the fitted picture");
}

TEST(Renderer, MatchesTheReferencePicture) {
    auto window = makeScene();
    const media::Image img = ui::renderWindow(*window);
    // TARVO_TEST_DATA_DIR is supplied as a compile-time definition.
    const std::string reference = std::string(TARVO_TEST_DATA_DIR) + "/ui/render_reference.png";
    // Set TARVO_WRITE_REFERENCE=1 once to write the reference after a deliberate change.
    if (std::getenv("TARVO_WRITE_REFERENCE")) {
        // The comparison below then reads this same file, so it passes on a run that rewrites it.
        ASSERT_TRUE(ui::writePng(img, reference));
    }
    const media::Image ref = ui::readPng(reference);
    ASSERT_FALSE(ref.empty()) << "missing " << reference;
    ASSERT_EQ(ref.width(), img.width());
    ASSERT_EQ(ref.height(), img.height());
    long off = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                // A pixel is counted once if any of its channels differs by more than 8; the break
                // keeps it from being counted again.
                if (std::abs(img.row(y)[x * 4 + c] - ref.row(y)[x * 4 + c]) > 8) {
                    ++off;
                    break;
                }
            }
        }
    }
    // Anti-aliased edges may differ slightly between Cairo versions; shapes may not.
    EXPECT_LT(off, img.width() * img.height() / 200) << off << " pixels differ";
}

TEST(Renderer, PngRoundTrip) {
    auto window = makeScene();
    const media::Image img = ui::renderWindow(*window);
    const TempDir dir("ui-render");
    const auto path = dir.path() / "roundtrip.png";
    ASSERT_TRUE(ui::writePng(img, path.string()));
    const media::Image back = ui::readPng(path.string());
    ASSERT_EQ(back.width(), img.width());
    // PNG is lossless, so the sampled pixels (every 7th row, every 5th column) must match exactly.
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 5)
            for (int c = 0; c < 4; ++c) ASSERT_EQ(back.row(y)[x * 4 + c], img.row(y)[x * 4 + c]);
    EXPECT_FALSE(ui::writePng(img, "/nonexistent-folder/x.png"));
}

TEST(Renderer, AnimationsDrawInBetweenValues) {
    // Scale 1 makes pixel (5, 5) the same as point (5, 5).
    auto window = std::make_unique<ui::Window>(ui::Size{10, 10}, 1);
    auto v = std::make_shared<ui::View>(Rect(0, 0, 10, 10));
    v->setBackgroundColor(Color::whiteColor());
    window->rootView().addSubview(v);
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    // Time in the animation moves only when loop.runFor advances the manual clock.
    core::MainLoopScope scope(loop);
    ui::animate(1, [&] { v->setAlpha(0); });
    loop.runFor(0.5);
    // White at alpha 0.5 over the black beneath gives about 128, half of the 1-second fade.
    expectColor(at(ui::renderWindow(*window), 5, 5), {128, 128, 128, 255}, 2, "halfway");
    // Runs past the animation's end, so the view is fully transparent and only black shows.
    loop.runFor(1);
    expectColor(at(ui::renderWindow(*window), 5, 5), {0, 0, 0, 255}, 0, "done");
}

TEST(Renderer, TextIsDrawnAndMeasured) {
    // Fields in order: font, colour, alignment and a limit of one line.
    ui::TextStyle style{ui::Font{"HelveticaNeue-Bold", 20}, Color::black(), ui::TextAlignment::Left, 1};
    EXPECT_EQ(style.font.pangoFamily(), "Liberation Sans Bold");
    EXPECT_EQ(ui::Font::system(12).pangoFamily(), "Liberation Sans");
    const ui::Size one = ui::measureText("Photo", style, 0);
    const ui::Size two = ui::measureText("PhotoPhoto", style, 0);
    EXPECT_GT(one.width, 30);
    // Doubling the text doubles the width to within 2 points.
    EXPECT_NEAR(two.width, 2 * one.width, 2);
    // 20 * 1.17 = 23.4 points, within 3.
    EXPECT_NEAR(one.height, 20 * 1.17, 3);  // about one line of a 20-point font
    // Wrapping into a narrow width makes more lines when allowed.
    style.lines = 0;
    EXPECT_GT(ui::measureText("one two three four", style, 60).height, one.height * 2);
    // Japanese falls back to a font that has it: something is drawn.
    EXPECT_GT(ui::measureText("写真", style, 0).width, 30);

    auto label = std::make_shared<ui::Label>(Rect(0, 0, 100, 30));
    label->setText("写真 OK");
    label->setFont(ui::Font::bold(20));
    label->setBackgroundColor(Color::whiteColor());
    // At scale 1 the image is 100 x 30 pixels.
    const media::Image img = ui::renderView(*label, 1);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) dark += at(img, x, y).r < 100;
    EXPECT_GT(dark, 50);
}

TEST(TreeDump, ListsIdentifiersFramesAndContent) {
    auto window = makeScene();
    auto pic = window->rootView().findByIdentifier("picture");
    auto button = std::make_shared<ui::Button>(Rect(10, 10, 20, 20));
    button->setIdentifier("uiButtonRec");
    button->setTitle("REC");
    button->setRotation(M_PI / 2);
    // The picture's superview is bg, so the button becomes its last subview.
    pic->superview()->addSubview(button);
    const auto tree = ui::dumpTree(*window);
    // bg's subviews in the order makeScene adds them: rounded 0, faded 1, clip 2, bar 3, hidden 4,
    // image 5, and the button added above 6.
    const auto& bg = tree["root"]["subviews"][0];
    const auto& picJson = bg["subviews"][5];
    EXPECT_EQ(picJson["identifier"], "picture");
    EXPECT_EQ(picJson["class"], "ImageView");
    EXPECT_EQ(picJson["image"], "pic");
    EXPECT_EQ(picJson["frame"], nlohmann::json({60, 40, 30, 30}));
    const auto& b = bg["subviews"][6];
    EXPECT_EQ(b["text"], "REC");
    // The frame is listed as set, even though the button is rotated.
    EXPECT_EQ(b["frame"], nlohmann::json({10, 10, 20, 20}));
    EXPECT_EQ(bg["subviews"][4]["hidden"], true);
}

}  // namespace
