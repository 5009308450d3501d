#pragma once

#include <optional>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/ResoRow.h"

namespace camera {

// The first row whose OrgW is 3264, else the last row; none for an empty table.
std::optional<int> initResoIdx(const ResoTable& table);

// The row taken when no valid choice is stored: photo back as initResoIdx, video back the last
// 1920-wide row (else the last row), front row 0. None for an empty table.
std::optional<int> defaultResoIdx(const ResoTable& table, CameraPosi posi, CameraDev dev);

struct ResoChoice {
    int index = 0;
    bool writeBack = false;  // store index under the mode's and side's key
};

// The row of a freshly built table: the stored index when it is in range (never 999 or
// negative), else the default, to be written back. None (and nothing written) for an empty table.
std::optional<ResoChoice> chooseResoRow(const ResoTable& table, CameraPosi posi, CameraDev dev, int storedIdx);

}  // namespace camera
