/*
 * Text is drawn from 3 x 5 bitmaps, one fillRect per lit block, in steps of four blocks. textWidth
 * uses the same step, so a label can be centred before it is drawn.
 */
#include "platform/capture/synthetic/glyphs.h"

#include "platform/capture/synthetic/pixel_fill.h"

namespace capture {

namespace {
// Rows top to bottom, three bits each, leftmost bit 4.
std::uint16_t glyphRows(char ch) {
    switch (ch) {
        case '0': return 0x7B6F;  // 111 101 101 101 111
        case '1': return 0x2C97;  // 010 110 010 010 111
        case '2': return 0x73E7;  // 111 001 111 100 111
        case '3': return 0x72CF;  // 111 001 011 001 111
        case '4': return 0x5BC9;  // 101 101 111 001 001
        case '5': return 0x79CF;  // 111 100 111 001 111
        case '6': return 0x79EF;  // 111 100 111 101 111
        case '7': return 0x7249;  // 111 001 001 001 001
        case '8': return 0x7BEF;  // 111 101 111 101 111
        case '9': return 0x7BCF;  // 111 101 111 001 111
        case '.': return 0x0002;  // 000 000 000 000 010
        case 'x': return 0x0155;  // 000 000 101 010 101
        case 'B': return 0x6BAE;  // 110 101 110 101 110
        case 'F': return 0x79E4;  // 111 100 111 100 100
        case 'T': return 0x7492;  // 111 010 010 010 010
        case 'U': return 0x5B6F;  // 101 101 101 101 111
        case 'W': return 0x5BFD;  // 101 101 111 111 101
        default: return 0;
    }
}
}  // namespace

void drawText(media::Image& img, int x, int y, int block, std::string_view text, std::uint32_t bgra) {
    for (char ch : text) {
        const std::uint16_t rows = glyphRows(ch);
        // Bit 14 is the top-left block and bit 0 the bottom-right one; bit 15 is never read.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (rows & (1u << (14 - (r * 3 + c)))) fillRect(img, x + c * block, y + r * block, block, block, bgra);
        // Every character advances by four blocks, even one without a glyph, which leaves an empty
        // gap.
        x += 4 * block;
    }
}

int textWidth(int block, std::string_view text) {
    // The gap after the last glyph is not counted: "12" at block 2 is 2 * 8 - 2 = 14 pixels.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * block - block;
}

}  // namespace capture
