#pragma once

#include <cstdint>
#include <string_view>

#include "platform/media/image.h"

namespace capture {

// Block letters for the synthetic picture: digits, '.', 'x' and the capitals B F T U W. Each glyph
// is 3 x 5 blocks of `block` pixels, with one block between glyphs. Unknown characters leave a gap.
void drawText(media::Image& img, int x, int y, int block, std::string_view text, std::uint32_t bgra);
int textWidth(int block, std::string_view text);

}  // namespace capture
