#pragma once

#include <cstdint>

namespace screens {

// The settings table: help and lens, photo switches, video switches, share and review.
inline constexpr int kOptionSectionCount = 4;
inline constexpr int kOptionSectionTop = 0;
inline constexpr int kOptionSectionPhoto = 1;
inline constexpr int kOptionSectionVideo = 2;
inline constexpr int kOptionSectionShare = 3;

// Rows of a section. The review row is there only while the remote switch allows it and the
// person has not declined a review (stored status 2).
int optionRowCount(int section, bool reviewSwitchOn, std::int64_t reviewReqStatus);

}  // namespace screens
