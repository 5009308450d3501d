/*
 * Parses Core Audio Format bytes into a PcmSound. A big-endian cursor walks the file header and
 * then each chunk: the desc chunk supplies rate, channels and byte order, and the data chunk's
 * samples are decoded into native 16-bit values. Any check that fails returns nothing through
 * fail(), which fills the caller's error text when one is given.
 */
#include "platform/media/caf_reader.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace media {
namespace {

// CAF stores every header field big-endian.
class Reader {
public:
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    bool has(std::size_t k) const { return n_ - pos_ >= k; }
    std::size_t pos() const { return pos_; }
    std::size_t left() const { return n_ - pos_; }
    void skip(std::size_t k) { pos_ += k; }
    std::uint64_t u(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | p_[pos_++];
        return v;
    }
    std::string fourcc() {
        std::string s(reinterpret_cast<const char*>(p_ + pos_), 4);
        pos_ += 4;
        return s;
    }
    const std::uint8_t* here() const { return p_ + pos_; }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
};

constexpr std::uint32_t kFlagFloat = 1;
constexpr std::uint32_t kFlagLittleEndian = 2;

std::optional<PcmSound> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<PcmSound> parseCaf(const std::uint8_t* bytes, std::size_t size, std::string* error) {
    if (!bytes) return fail(error, "no data");
    Reader r(bytes, size);
    if (!r.has(8) || r.fourcc() != "caff") return fail(error, "not a CAF file");
    // The version field is 2 bytes, followed by 2 bytes of file flags that are skipped.
    if (r.u(2) != 1) return fail(error, "unsupported CAF version");
    r.skip(2);

    bool haveDesc = false, littleEndian = false;
    PcmSound sound;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Each chunk header is a 4-byte type and an 8-byte size. Fewer than 12 bytes left ends the
    // walk, and trailing bytes are ignored.
    while (r.has(12)) {
        const std::string type = r.fourcc();
        const auto chunkSize = static_cast<std::int64_t>(r.u(8));
        // Only the audio data chunk may leave its size open (-1: up to the end of the file).
        const bool open = chunkSize == -1 && type == "data";
        if (!open && (chunkSize < 0 || !r.has(static_cast<std::size_t>(chunkSize)))) return fail(error, "truncated chunk");
        const std::size_t length = open ? r.left() : static_cast<std::size_t>(chunkSize);
        const std::size_t next = r.pos() + length;
        if (type == "desc") {
            // The description is 32 bytes: an 8-byte rate, the format tag and five 4-byte fields.
            if (length < 32) return fail(error, "short format description");
            // The rate is a big-endian IEEE double, so its bits are read as an integer and
            // reinterpreted.
            const double rate = std::bit_cast<double>(r.u(8));
            const std::string format = r.fourcc();
            const auto flags = static_cast<std::uint32_t>(r.u(4));
            const auto bytesPerPacket = r.u(4), framesPerPacket = r.u(4), channels = r.u(4), bits = r.u(4);
            if (format != "lpcm") return fail(error, "not linear PCM");
            if ((flags & kFlagFloat) || bits != 16) return fail(error, "not 16-bit integer samples");
            if (channels < 1 || channels > 8 || framesPerPacket != 1 || bytesPerPacket != 2 * channels)
                return fail(error, "unsupported channel layout");
            // Written negated so that a NaN rate fails too; the rate is then truncated to whole
            // hertz.
            if (!(rate >= 1000 && rate <= 384000)) return fail(error, "unsupported sample rate");
            sound.sampleRate = static_cast<int>(rate);
            sound.channels = static_cast<int>(channels);
            littleEndian = (flags & kFlagLittleEndian) != 0;
            haveDesc = true;
        } else if (type == "data") {
            // A data chunk starts with a 4-byte edit count and the samples follow it. A later data
            // or desc chunk replaces what an earlier one set.
            if (length < 4) return fail(error, "short data chunk");
            r.skip(4);  // edit count
            data = r.here();
            dataSize = length - 4;
        }
        r.skip(next - r.pos());
    }
    if (!haveDesc) return fail(error, "no format description");
    if (!data) return fail(error, "no audio data");

    const std::size_t frameBytes = 2 * static_cast<std::size_t>(sound.channels);
    // A trailing partial frame is dropped: stereo with 4003 data bytes gives 1000 frames, or 2000
    // samples.
    const std::size_t count = dataSize / frameBytes * static_cast<std::size_t>(sound.channels);
    sound.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t a = data[2 * i], b = data[2 * i + 1];
        // The desc flag picks the byte order, and the 16-bit word is then read as two's
        // complement.
        const auto word = static_cast<std::uint16_t>(littleEndian ? (b << 8) | a : (a << 8) | b);
        sound.samples[i] = static_cast<std::int16_t>(word);
    }
    return sound;
}

std::optional<PcmSound> loadCaf(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot open the file");
    // The whole file is read into memory. parseCaf copies the samples out, so the buffer may go
    // when it returns.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseCaf(bytes.data(), bytes.size(), error);
}

}  // namespace media
