/*
 * Builds a camera side's resolution table. Only the fixed candidates for which pickFormat finds a
 * device format are kept. Photo tables then drop a duplicate square or height. These drops work on
 * the already filtered table, so they act only when both sizes survived.
 */
#include "app/camera/rules/ResolutionFilter.h"

#include <algorithm>

#include "app/camera/rules/ResolutionTables.h"

namespace camera {

namespace {

bool isSquare(const ResoRow& row, int side) { return row.SaveW == side && row.SaveH == side; }

}  // namespace

ResoTable filterResoRows(const ResoTable& candidates, std::span<const CaptureFormatInfo> formats,
                         const FormatPickContext& ctx) {
    ResoTable kept;
    for (const ResoRow& row : candidates) {
        if (pickFormat(row, formats, ctx)) kept.push_back(row);
    }
    return kept;
}

void keepOnePhotoBackSquare(ResoTable& table) {
    const auto big = std::find_if(table.begin(), table.end(), [](const ResoRow& r) { return isSquare(r, 3024); });
    if (big == table.end()) return;
    // The search starts at the 3024 square, so a 2448 square listed before it stays.
    const auto small = std::find_if(big, table.end(), [](const ResoRow& r) { return isSquare(r, 2448); });
    if (small != table.end()) table.erase(small);
}

void keepOnePhotoFrontHeight(ResoTable& table) {
    const bool has2316 = std::any_of(table.begin(), table.end(), [](const ResoRow& r) { return r.SaveH == 2316; });
    // On the front, the 2316 rows replace the 2320 ones: both the full frame and its square.
    if (has2316) std::erase_if(table, [](const ResoRow& r) { return r.SaveH == 2320; });
}

ResoTable buildResoTable(std::span<const CaptureFormatInfo> formats, const FormatPickContext& ctx) {
    ResoTable table = filterResoRows(resolutionCandidates(ctx.posi, ctx.dev), formats, ctx);
    if (ctx.posi == CameraPosiPhoto) {
        if (ctx.dev == CameraDevBack) {
            keepOnePhotoBackSquare(table);
        } else {
            keepOnePhotoFrontHeight(table);
        }
    }
    return table;
}

}  // namespace camera
