#pragma once

namespace media {

// The family all Latin text is set in. Its widths are Helvetica's, the face the screens' fixed
// frames were laid out for, so their labels fit; Japanese comes from fontconfig's fallback.
inline constexpr const char* kLatinFamily = "Liberation Sans";

}  // namespace media
