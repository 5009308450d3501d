#pragma once

#include <vector>

namespace camera {

// One resolution candidate: the device format sought, the accepted range of its maximum frame
// rate, and what is saved and run.
struct ResoRow {
    int OrgW = 0;
    int OrgH = 0;
    int FpsS = 0;  // lowest accepted maximum frame rate of the format (inclusive)
    int FpsE = 0;  // highest accepted maximum frame rate of the format (inclusive)
    int SaveW = 0;
    int SaveH = 0;
    float ResoUp = 1.0f;
    int SaveFps = 0;
    int Mic = 0;  // 1: movies in this row record sound

    friend bool operator==(const ResoRow&, const ResoRow&) = default;
};

// One camera side's rows, filtered against its device.
using ResoTable = std::vector<ResoRow>;

// Stored row index meaning "no row chosen yet".
constexpr int ResoIdxUnset = 999;

}  // namespace camera
