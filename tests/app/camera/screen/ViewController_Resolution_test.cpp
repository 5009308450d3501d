// The resolution menu on every device profile, in both languages, for both sides in photo and
// video: each row's text fits its label on one line, so no row is cut with an ellipsis.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/views/ResolutionSelectView.h"
#include "app/shared/Localization.h"
#include "platform/ui/label.h"
#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera::testing {
namespace {

class ResolutionRowsTest : public CameraScreenFixture {
protected:
    ~ResolutionRowsTest() override { app::setLanguage("en", sys::resourceDir()); }

    // Opens the menu, checks every row and closes it again; returns how many rows it had.
    std::size_t checkRows() {
        vc->actBtnResolution();
        const auto list = std::dynamic_pointer_cast<ResolutionSelectView>(vc->view()->findByIdentifier("resolutionSelectView"));
        if (!list) {
            ADD_FAILURE() << "no resolution menu";
            return 0;
        }
        for (std::size_t i = 0; i < list->in_ResoArray.size(); ++i) {
            const auto row = std::dynamic_pointer_cast<ui::Label>(list->findByIdentifier("resolutionRow" + std::to_string(i + 1)));
            if (!row) {
                ADD_FAILURE() << "no row " << i + 1;
                continue;
            }
            const double needed = row->sizeThatFits({0, 0}).width;
            EXPECT_LE(needed, row->bounds().width()) << '"' << row->text() << "\" needs " << needed;
        }
        const std::size_t rows = list->in_ResoArray.size();
        list->actBaseView();
        return rows;
    }
};

TEST_F(ResolutionRowsTest, EveryRowOfEveryProfileFitsItsLabel) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sys::resourceDir() / "devices"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        for (const char* lang : {"en", "ja"}) {
            SCOPED_TRACE(name + " " + lang);
            ASSERT_TRUE(app::setLanguage(lang, sys::resourceDir()));
            SettingFile::setSettingCameraPosi(CameraPosiPhoto);
            launch(name);
            // From the back camera in photo mode round to the back camera in video mode.
            const struct {
                CameraPosi posi;
                CameraDev dev;
                std::function<void()> step;
            } sides[] = {
                {CameraPosiPhoto, CameraDevBack, [] {}},
                {CameraPosiPhoto, CameraDevFront, [this] { vc->actBtnChange(); }},
                {CameraPosiVideo, CameraDevFront, [this] { vc->subCameraPosiChange(true); }},
                {CameraPosiVideo, CameraDevBack, [this] { vc->actBtnChange(); }},
            };
            for (const auto& side : sides) {
                side.step();
                settle(2.0);
                SCOPED_TRACE(std::string(side.posi == CameraPosiPhoto ? "photo" : "video") +
                             (side.dev == CameraDevBack ? ", back" : ", front"));
                ASSERT_EQ(vc->setup.i_NowCameraPosi, side.posi);
                ASSERT_EQ(vc->setup.i_CameraDev, side.dev);
                EXPECT_GT(checkRows(), 0u);
            }
            loop.runFor(1.0);
            window.reset();
            vc.reset();
        }
    }
}

}  // namespace
}  // namespace camera::testing
