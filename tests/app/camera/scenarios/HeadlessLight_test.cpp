// The built program, run headless: photos taken with the exposure bias at -2, with the torch lit
// and with the manual white balance at its two ends differ from a plain photo the way they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/media/jpeg.h"
#include "tests/support/run_program.h"
#include "tests/support/view_tree.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Means {
    double luminance = 0, red = 0, blue = 0;
};

class HeadlessLightTest : public ::testing::Test {
protected:
    HeadlessLightTest() {
        fs::create_directories(home_ / "Library/Preferences");
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
    }

    int run(const std::string& script, bool printTree = false) {
        std::ofstream(home_ / "run.script") << script;
        std::vector<std::string> args = {test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--home",
                                         home_.string(), "--script", (home_ / "run.script").string()};
        if (printTree) args.push_back("--print-tree");
        return test_support::runProgramTo(args, (home_ / "tree.json").string());
    }

    static const nlohmann::json* find(const nlohmann::json& v, const std::string& id) {
        return test_support::findView(v, id);
    }

    // The screen frame of a view once the script has run: x, y, width, height.
    std::vector<double> frameAfter(const std::string& script, const std::string& id) {
        EXPECT_EQ(run(script + "quit\n", true), 0);
        const auto tree = nlohmann::json::parse(std::ifstream(home_ / "tree.json"));
        const auto* v = find(tree["root"], id);
        if (!v) {
            ADD_FAILURE() << "no " << id;
            return {0, 0, 0, 0};
        }
        const auto& f = (*v)["frame"];
        return {f[0].get<double>(), f[1].get<double>(), f[2].get<double>(), f[3].get<double>()};
    }

    std::vector<fs::path> photos() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(home_ / "Pictures"))
            if (e.path().extension() == ".JPG") found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    static Means measure(const fs::path& file) {
        const media::Image img = media::decodeJpegFile(file, 8);
        Means m;
        long n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const std::uint8_t* p = img.row(y) + 4 * x;  // B, G, R
                m.luminance += 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
                m.blue += p[0];
                m.red += p[2];
                ++n;
            }
        }
        if (n) {
            m.luminance /= static_cast<double>(n);
            m.red /= static_cast<double>(n);
            m.blue /= static_cast<double>(n);
        }
        return m;
    }

    static std::string drag(const std::vector<double>& slider, bool toRight) {
        // From the thumb near the middle (or the end it was left at) past the far end.
        std::ostringstream s;
        const double y = slider[1] + slider[3] / 2;
        const double from = toRight ? slider[0] + 10 : slider[0] + slider[2] / 2;
        const double to = toRight ? slider[0] + slider[2] + 40 : slider[0] - 40;
        s << "drag " << from << " " << y << " " << to << " " << y << "\n";
        return s.str();
    }

    TempDir homeDir_{"tarvo-light"};
    const fs::path home_ = homeDir_.path();
};

TEST_F(HeadlessLightTest, BiasTorchAndWhiteBalanceShowInThePhotos) {
    ASSERT_TRUE(fs::exists(test_support::tarvoProgram()));
    const auto bias = frameAfter("wait 2\ntap-view uiButtonAeLock\nwait 0.5\n", "uiSliderExposureBias");
    const auto wb = frameAfter("wait 2\ntap-view uiButtonManual\nwait 0.5\ntap-view uiButtonManualWb\nwait 0.2\n",
                               "uiSliderManualWb");
    const std::string shoot = "tap-view uiButtonRec\nwait 2\n";
    const std::string script = "wait 2\n" + shoot +                                               // plain
                               "tap-view uiButtonAeLock\nwait 0.5\n" + drag(bias, false) + shoot +  // bias -2
                               "tap-view uiButtonAeLock\ntap-view uiButtonFlash\nwait 0.5\n" + shoot +  // torch
                               "tap-view uiButtonFlash\ntap-view uiButtonManual\nwait 0.5\n"
                               "tap-view uiButtonManualWb\nwait 0.2\n" + drag(wb, false) + shoot +  // 2000 K
                               drag(wb, true) + shoot +                                              // 8000 K
                               "quit\n";
    ASSERT_EQ(run(script), 0);
    const auto files = photos();
    ASSERT_EQ(files.size(), 5u);
    const Means plain = measure(files[0]), darker = measure(files[1]), lit = measure(files[2]);
    const Means cold = measure(files[3]), warm = measure(files[4]);
    // Two stops down is a quarter of the light; clipping and the printed marks keep it above that.
    EXPECT_LT(darker.luminance, plain.luminance * 0.45);
    EXPECT_GT(lit.luminance, plain.luminance * 1.2);
    // Set for 2000 K light, a daylight scene turns blue; set for 8000 K, it turns warm.
    EXPECT_GT(cold.blue / cold.red, plain.blue / plain.red * 1.3);
    EXPECT_LT(warm.blue / warm.red, plain.blue / plain.red);
    RecordProperty("luminance_plain", std::to_string(plain.luminance));
    RecordProperty("luminance_bias_minus_2", std::to_string(darker.luminance));
    RecordProperty("luminance_torch", std::to_string(lit.luminance));
    RecordProperty("blue_over_red_2000K", std::to_string(cold.blue / cold.red));
    RecordProperty("blue_over_red_8000K", std::to_string(warm.blue / warm.red));
    RecordProperty("blue_over_red_plain", std::to_string(plain.blue / plain.red));
}

}  // namespace
