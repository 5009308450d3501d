/*
 * Computes the frame of every camera-screen control for one of three screen kinds from the screen
 * size alone. Notched screens shrink the base view by fixed top and bottom insets, moving
 * top-anchored frames down and bottom-anchored ones up, and pads get a taller operation bar. The
 * top row's vertical positions scale with a twentieth of the base height, while most other frames
 * have fixed sizes placed from the bar's top edge, H - opH. Frames are stored by name, so a
 * misspelled name throws std::out_of_range only when it is looked up.
 */
#include "app/camera/rules/ControlLayout.h"

namespace camera {

namespace {

// Fixed insets of the notched screens (portrait).
constexpr double kNotchTop = 50;
constexpr double kNotchBottom = 34;

}  // namespace

ScreenKind screenKindFor(bool padIdiom, bool notched) {
    // Pad is tested first, so a pad gives Pad even when notched is set.
    if (padIdiom) return ScreenKind::Pad;
    return notched ? ScreenKind::Notched : ScreenKind::Phone;
}

ControlLayout controlLayout(core::Size screen, ScreenKind kind) {
    const bool notched = kind == ScreenKind::Notched;
    const bool pad = kind == ScreenKind::Pad;
    const double W = screen.width;
    const double H = screen.height;
    // opHi is the int reported as i_OperationView_height and used in the integer halvings; opH is
    // the same value as a double for the geometry.
    const int opHi = pad ? 140 : 80;
    const double opH = opHi;
    const double topInset = notched ? kNotchTop : 0;
    const double bottomInset = notched ? kNotchBottom : 0;
    // On screens without a notch both insets are 0, so these lambdas leave rects unchanged.
    auto top = [&](core::Rect r) { return r.offsetBy(0, topInset); };
    auto bottom = [&](core::Rect r) { return r.offsetBy(0, -bottomInset); };

    ControlLayout out;
    out.i_OperationView_height = opHi;
    auto& f = out.frames;

    // Example: a 375 x 812 notched screen gives a base of (0, 50, 375, 728).
    const core::Rect base = notched ? core::Rect(0, topInset, W, H - topInset - bottomInset) : core::Rect(0, 0, W, H);
    const double Bw = base.width();
    const double Bh = base.height();
    // With the 728 base above, u = 36.4, so the notched resolution button sits at y = 1.4 * 36.4 =
    // 50.96.
    const double u = Bh / 20;
    f["uiBaseView"] = base;
    // On notched screens the preview height follows the width, not the base height: a width of 375
    // gives 666.375.
    f["uiMovieView"] = notched ? core::Rect(0, 0, Bw, Bw * 1.777) : core::Rect(0, 0, Bw, Bh);

    f["uiTopMaskView"] = top(core::Rect(0, 0, Bw, 50));
    f["uiButtomMaskView"] = bottom(core::Rect(0, H - opH - 38, Bw, opH + 20));

    // zy is the zoom row's reference line above the operation bar (104 points above it on notched
    // screens, 50 elsewhere), and the zoom controls are placed from it.
    const double zy = notched ? H - opH - 104 : H - opH - 50;
    f["uiZoomBack"] = bottom(core::Rect((Bw - 184) / 2 + 3, zy - 3, 177, 21));
    f["uiSliderZoom"] = bottom(core::Rect((Bw - 184) / 2 - 12, zy - 18, 208, 50));
    f["uiButtonZoomMinus"] = bottom(core::Rect(pad ? Bw * 0.12 : Bw * 0.04, zy - 26, 60, 60));
    f["uiButtonZoomPlus"] = bottom(core::Rect(Bw * 0.79, zy - 26, 60, 60));

    f["uiExposureBase"] = notched ? core::Rect((Bw - 230) / 2, H - opH - 209, 230, 50)
                                  : core::Rect((Bw - 265) / 2, H - opH - 128, 265, 50);
    // These two sit in uiExposureBase's coordinates, so their widths follow the base: 210 and 214
    // fit the notched 230, and 245 and 249 fit 265.
    f["uiExposureBack"] = core::Rect(10, 10, notched ? 210 : 245, 30);
    f["uiSliderExposureBias"] = core::Rect(8, 10, notched ? 214 : 249, 30);

    // The top row: lower on notched screens, with slightly smaller buttons.
    auto rowY = [&](double notchedUnits, double otherUnits) { return u * (notched ? notchedUnits : otherUnits); };
    f["uiButtonResolution"] = core::Rect(Bw * 0.015, rowY(1.4, 0.2), notched ? 67 : 70, notched ? 29 : 31);
    f["uiLabelResolution1"] = core::Rect(0, 5, notched ? 67 : 70, notched ? 19 : 20);
    f["uiButtonFlash"] = core::Rect(Bw * 0.25, rowY(1.3, 0.1), notched ? 44 : 46, notched ? 35 : 36);
    f["uiButtonChange"] = core::Rect(notched ? (Bw - 65) / 2 : (Bw - 68) / 2, rowY(1.3, 0.1), notched ? 65 : 68,
                                     notched ? 35 : 36);
    f["uiButtonSelfTimer"] = core::Rect(Bw * 0.655, rowY(1.3, 0.1), notched ? 55 : 57, notched ? 35 : 36);
    f["uiButtonSetting"] = core::Rect(Bw * 0.86, rowY(1.24, 0.04), notched ? 44 : 46, notched ? 36 : 37);
    f["uiLabelRecTime"] = core::Rect(Bw * 0.65, rowY(1.5, 0.3), notched ? 74 : 77, notched ? 19 : 20);
    f["uiLabelFreeDisk"] = top(core::Rect(Bw * 0.19, u * 4, 200, 18));

    // The operation bar; the halvings are whole numbers for both bar heights.
    f["uiOperationViewBack"] = notched ? core::Rect(0, H - opH - 94, W, opH) : core::Rect(0, H - opH, W, opH);
    // On notched screens the back starts 94 above the bar's usual top, so this view's height of
    // opH + 94 reaches the bottom of the screen.
    f["uiOperationView"] = notched ? core::Rect(0, 0, W, opH + 94) : core::Rect(0, 0, W, opH);
    f["uiNewImageBaseView"] = notched ? core::Rect(Bw * 0.025, H - opH - 64, 52, 52)
                                      : core::Rect(Bw * 0.025, H - opH + (opHi - 40) / 2, 48, 48);
    f["uiNewImageView"] = notched ? core::Rect(1, 1, 50, 50) : core::Rect(1, 1, 46, 46);
    f["uiButtonAeLock"] = notched ? core::Rect(Bw * 0.23, H - opH - 58, 42, 42)
                                  : core::Rect(Bw * 0.22, H - opH + (opHi - 36) / 2, 44, 44);
    f["uiButtonRec"] = notched ? core::Rect((W - 71) / 2, H - opH - 72, 71, 71)
                               : core::Rect((W - 64) / 2, H - opH + (opHi - 52) / 2, 64, 64);
    f["uiButtonPosiChange"] = notched ? core::Rect(Bw * 0.72, H - opH - 58, 42, 42)
                                      : core::Rect(Bw * 0.72, H - opH + (opHi - 36) / 2, 44, 44);
    f["uiButtonManual"] = notched ? core::Rect(Bw * 0.86, H - opH - 58, 42, 42)
                                  : core::Rect(Bw * 0.86, H - opH + (opHi - 36) / 2, 44, 44);
    return out;
}

}  // namespace camera
