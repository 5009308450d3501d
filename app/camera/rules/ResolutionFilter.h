#pragma once

#include <span>

#include "app/camera/rules/CaptureFormatInfo.h"
#include "app/camera/rules/FormatPick.h"
#include "app/camera/rules/ResoRow.h"

namespace camera {

// The candidates, in their order, that pickFormat can serve from these formats. Keeping only
// those means a kept row always finds its format, whatever the order of the format list.
ResoTable filterResoRows(const ResoTable& candidates, std::span<const CaptureFormatInfo> formats,
                         const FormatPickContext& ctx);

// Photo back: after the 3024 square, the first following 2448 square goes.
void keepOnePhotoBackSquare(ResoTable& table);

// Photo front: when a row of height 2316 is kept, every row of height 2320 goes.
void keepOnePhotoFrontHeight(ResoTable& table);

// The side's table for ctx's mode: its candidates filtered, then its post-rule.
ResoTable buildResoTable(std::span<const CaptureFormatInfo> formats, const FormatPickContext& ctx);

}  // namespace camera
