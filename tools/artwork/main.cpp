// Draws the application's pictures and makes its sounds into a resource folder:
//   tarvo_artwork <resource-dir>   ->  <resource-dir>/images/*.png, <resource-dir>/sounds/*.caf,
//                                      <resource-dir>/icons/hicolor/<N>x<N>/apps/<program>.png
#include "tools/artwork/pictures.h"
#include "tools/artwork/sounds.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// "TarvoGrid01.png" -> "TarvoGrid01@2x.png"; a name that already says "@2x" stays as it is.
std::string fileNameFor(const std::string& name) {
    if (name.find("@2x.") != std::string::npos) {
        return name;
    }
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return stem + "@2x.png";
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or extra argument prints usage and exits with 2, kept apart from the 1 used for
    // write failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    // Errors here are not checked on their own; if a folder cannot be made, the writes into it
    // fail and are counted as failures.
    std::filesystem::create_directories(root / "images", ec);
    std::filesystem::create_directories(root / "sounds", ec);
    int failures = 0;
    // Each picture gets a fresh canvas of its own point size, is drawn, and is saved under its @2x
    // file name. A failed write is reported and counted, and the loop carries on.
    for (const artwork::Picture& picture : artwork::allPictures()) {
        artwork::Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        if (!canvas.writePng(root / "images" / fileNameFor(picture.name))) {
            std::fprintf(stderr, "cannot write %s\n", picture.name.c_str());
            ++failures;
        }
    }
    // The desktop's icon theme wants whole pixel sizes; the canvas draws two pixels a point.
    const struct {
        const char* program;
        void (*draw)(const artwork::Canvas&);
    } icons[] = {{"TarvoCameraHD", artwork::applicationIcon},
                 {"TarvoCamHDW", artwork::stripLauncherIcon},
                 {"LockglanceExtension", artwork::roundLauncherIcon}};
    // Each icon canvas is half as many points as the target has pixels, so the two-pixel-per-point
    // surface comes out at exactly that size: 16 pixels makes an 8 x 8 point canvas, which is 16 x
    // 16 pixels.
    for (int pixels : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string size = std::to_string(pixels) + "x" + std::to_string(pixels);
        const std::filesystem::path folder = root / "icons" / "hicolor" / size / "apps";
        std::filesystem::create_directories(folder, ec);
        for (const auto& icon : icons) {
            artwork::Canvas canvas(pixels / artwork::kScale, pixels / artwork::kScale);
            icon.draw(canvas);
            if (!canvas.writePng(folder / (std::string(icon.program) + ".png"))) {
                std::fprintf(stderr, "cannot write the %s %s icon\n", size.c_str(), icon.program);
                ++failures;
            }
        }
    }
    // Each sound's samples are made once, when this table is built, and then written at the shared
    // sample rate.
    const struct {
        const char* name;
        std::vector<std::int16_t> samples;
    } sounds[] = {{"cameraSound9.caf", artwork::shutterClick()}, {"movie03_non.caf", artwork::twoToneChime()}};
    for (const auto& sound : sounds) {
        if (!artwork::writeCaf(root / "sounds" / sound.name, sound.samples, artwork::kSampleRate)) {
            std::fprintf(stderr, "cannot write %s\n", sound.name);
            ++failures;
        }
    }
    // Exits with 1 if any picture, icon or sound could not be written, and 0 otherwise.
    return failures == 0 ? 0 : 1;
}
