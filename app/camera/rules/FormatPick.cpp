#include "app/camera/rules/FormatPick.h"

namespace camera {

namespace {

FormatPick makePick(std::size_t index, const CaptureFormatInfo& f, double maxFrameRate, bool fallback) {
    return FormatPick{index, fallback, f.width, f.height, maxFrameRate, f.maxZoomFactor, f.fieldOfView};
}

}  // namespace

int fallbackWidthThreshold(CameraDev dev) { return dev == CameraDevFront ? 2000 : 3500; }

bool isFourToThree(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // Example: 4032 x 3024 and 1920 x 1440 both give 1.3333 and pass; 16:9 at 1.7778 does not.
    return ratio > 1.32f && ratio < 1.34f;
}

bool rowAcceptsFallback(const ResoRow& row, const FormatPickContext& ctx) {
    return allowsFallbackFormat(ctx.i_Device) && ctx.posi == CameraPosiPhoto &&
           row.OrgW >= fallbackWidthThreshold(ctx.dev) && isFourToThree(row.OrgW, row.OrgH);
}

bool isFallbackFormat(const CaptureFormatInfo& format, CameraDev dev) {
    const auto m = usableMaxFrameRate(format);
    // The rate is checked first, which also drops formats that are not 4:2:0 or have no size
    // before their width is compared.
    return m && format.width >= fallbackWidthThreshold(dev) && isFourToThree(format.width, format.height) &&
           *m >= 20.0 && *m <= 240.0;
}

bool matchesRow(const CaptureFormatInfo& format, const ResoRow& row) {
    const auto m = usableMaxFrameRate(format);
    return m && format.width == row.OrgW && format.height == row.OrgH &&
           static_cast<double>(row.FpsS) <= *m && *m <= static_cast<double>(row.FpsE);
}

std::optional<FormatPick> pickFormat(const ResoRow& row, std::span<const CaptureFormatInfo> formats,
                                     const FormatPickContext& ctx) {
    const bool fallbackAllowed = rowAcceptsFallback(row, ctx);
    std::optional<FormatPick> fallback;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const CaptureFormatInfo& f = formats[i];
        if (matchesRow(f, row)) return makePick(i, f, *usableMaxFrameRate(f), false);
        // The strict > keeps the earlier of two equal widths; an exact match found later still
        // wins, because it returns at once.
        if (fallbackAllowed && isFallbackFormat(f, ctx.dev) && (!fallback || f.width > fallback->width)) {
            fallback = makePick(i, f, *usableMaxFrameRate(f), true);
        }
    }
    return fallback;
}

}  // namespace camera
