/*
 * Picks the row of a filtered resolution table. A stored in-range index wins; otherwise a default
 * for the mode and side is chosen and marked to be written back.
 */
#include "app/camera/rules/ResoChoice.h"

namespace camera {

std::optional<int> initResoIdx(const ResoTable& table) {
    if (table.empty()) return std::nullopt;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The first match wins, so the full 3264x2448 photo row is taken before its square.
        if (table[i].OrgW == 3264) return static_cast<int>(i);
    }
    return static_cast<int>(table.size()) - 1;
}

std::optional<int> defaultResoIdx(const ResoTable& table, CameraPosi posi, CameraDev dev) {
    if (table.empty()) return std::nullopt;
    if (dev == CameraDevFront) return 0;
    if (posi == CameraPosiPhoto) return initResoIdx(table);
    // The scan runs from the end, so the 30 fps 1920 video row is chosen over the 60 fps row
    // listed before it.
    for (std::size_t i = table.size(); i-- > 0;) {
        if (table[i].OrgW == 1920) return static_cast<int>(i);
    }
    return static_cast<int>(table.size()) - 1;
}

std::optional<ResoChoice> chooseResoRow(const ResoTable& table, CameraPosi posi, CameraDev dev, int storedIdx) {
    if (table.empty()) return std::nullopt;
    if (storedIdx != ResoIdxUnset && storedIdx >= 0 && storedIdx < static_cast<int>(table.size())) {
        return ResoChoice{storedIdx, false};
    }
    return ResoChoice{*defaultResoIdx(table, posi, dev), true};
}

}  // namespace camera
