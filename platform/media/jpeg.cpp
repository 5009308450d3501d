#include "platform/media/jpeg.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace media {
namespace {

struct TjDestroy {
    void operator()(void* h) const { tjDestroy(h); }
};
struct TjFree {
    void operator()(unsigned char* p) const { tjFree(p); }
};
using TjHandle = std::unique_ptr<void, TjDestroy>;
using TjBuffer = std::unique_ptr<unsigned char, TjFree>;

JpegResult failure(std::string what) { return {false, std::move(what)}; }

// An encoded picture in three pieces: start of image, the EXIF segment (may be empty) and the
// rest of the encoder's output after its JFIF segment.
struct Encoded {
    TjBuffer buffer;
    std::vector<std::uint8_t> head;  // start of image and EXIF segment
    const std::uint8_t* rest = nullptr;
    std::size_t restSize = 0;
};

JpegResult encode(const Image& image, const JpegMetadata& metadata, int quality, Encoded& out) {
    if (image.empty()) return failure("empty picture");
    TjHandle handle(tjInitCompress());
    if (!handle) return failure("cannot start the JPEG encoder");
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(handle.get(), image.data(), image.width(), image.stride(), image.height(), TJPF_BGRA,
                               &raw, &size, TJSAMP_420, quality, 0);
    out.buffer.reset(raw);
    if (rc != 0) return failure(std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle.get()));
    if (size < 4 || raw[0] != 0xFF || raw[1] != 0xD8) return failure("JPEG encoder gave no start of image");

    std::size_t pos = 2;
    // The encoder opens with a JFIF segment; EXIF files carry APP1 in its place.
    if (raw[2] == 0xFF && raw[3] == 0xE0 && size >= 6) pos = 4 + ((std::size_t(raw[4]) << 8) | raw[5]);
    if (pos > size) return failure("malformed JPEG encoder output");

    const std::vector<std::uint8_t> exif = buildExifSegment(metadata, image.width(), image.height());
    if (exif.size() + 2 > 0xFFFF) return failure("EXIF block too large");
    out.head = {0xFF, 0xD8};
    if (!exif.empty()) {
        const std::size_t length = exif.size() + 2;
        out.head.insert(out.head.end(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)});
        out.head.insert(out.head.end(), exif.begin(), exif.end());
    }
    out.rest = raw + pos;
    out.restSize = size - pos;
    return {true, {}};
}

bool writeAll(int fd, const Encoded& enc, int& error) {
    iovec parts[2] = {{const_cast<std::uint8_t*>(enc.head.data()), enc.head.size()},
                      {const_cast<std::uint8_t*>(enc.rest), enc.restSize}};
    int first = 0;
    while (first < 2) {
        const ssize_t n = ::writev(fd, parts + first, 2 - first);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        std::size_t left = static_cast<std::size_t>(n);
        while (first < 2 && left >= parts[first].iov_len) left -= parts[first++].iov_len;
        if (first < 2) {
            parts[first].iov_base = static_cast<std::uint8_t*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return true;
}

}  // namespace

JpegResult JpegWriter::toMemory(const Image& image, const JpegMetadata& metadata, std::vector<std::uint8_t>& out) const {
    Encoded enc;
    JpegResult r = encode(image, metadata, quality_, enc);
    if (!r) return r;
    out.clear();
    out.reserve(enc.head.size() + enc.restSize);
    out.insert(out.end(), enc.head.begin(), enc.head.end());
    out.insert(out.end(), enc.rest, enc.rest + enc.restSize);
    return r;
}

JpegResult JpegWriter::toFile(const Image& image, const JpegMetadata& metadata, const std::filesystem::path& path) const {
    if (path.filename().empty()) return failure("no file name in " + path.string());
    Encoded enc;
    JpegResult r = encode(image, metadata, quality_, enc);
    if (!r) return r;

    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure("cannot create a file in " + folder.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0644);
    int error = 0;
    bool ok = writeAll(fd, enc, error);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return failure("cannot write " + path.string() + ": " + std::strerror(error));
    }
    return r;
}

Image decodeJpeg(const std::uint8_t* bytes, std::size_t size, int scaleDenominator) {
    if (!bytes || size == 0) return {};
    TjHandle handle(tjInitDecompress());
    if (!handle) return {};
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colourspace) != 0)
        return {};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    const tjscalingfactor* factor = nullptr;
    for (int i = 0; i < count; ++i)
        if (factors[i].num == 1 && factors[i].denom == scaleDenominator) factor = &factors[i];
    if (!factor) return {};
    const tjscalingfactor scaling = *factor;
    Image out = Image::create(TJSCALED(width, scaling), TJSCALED(height, scaling));
    if (out.empty()) return {};
    if (tjDecompress2(handle.get(), bytes, static_cast<unsigned long>(size), out.data(), out.width(), out.stride(),
                      out.height(), TJPF_BGRA, 0) != 0)
        return {};
    return out;
}

Image decodeJpegFile(const std::filesystem::path& path, int scaleDenominator) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeJpeg(bytes.data(), bytes.size(), scaleDenominator);
}

}  // namespace media
