/*
 * Encodes BGRA pictures to JPEG with libjpeg's compression API and decodes them with TurboJPEG.
 * Every write goes through encodeBands, which asks a NextBand callback for rows band by band:
 * encodeImage hands over the whole Image as one band, while encodeBanded pulls bands from a
 * BandReader whose helper thread makes the next rows meanwhile. Output goes either to a malloc'd
 * buffer sized for the worst case or, through FileSink, to a temporary file that writeFile renames
 * over the target only after full success. libjpeg errors leave runEncoder by longjmp and come
 * back as a failed JpegResult carrying libjpeg's message.
 */
#include "platform/media/jpeg.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <jpeglib.h>
#include <jerror.h>
#include <turbojpeg.h>
#include <unistd.h>

#include "platform/core/fd_io.h"

namespace media {
namespace {

struct TjDestroy {
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjDestroy>;

JpegResult failure(std::string what) { return {false, std::move(what)}; }
JpegResult fileFailure(std::string what, int err) { return {false, std::move(what) + ": " + std::strerror(err), err}; }

// Rows handed to the encoder per call; bands are fed in pieces of this many rows.
constexpr int kRowsPerCall = 64;
// Band height for pictures made while they are written: a multiple of the 16-row 4:2:0 block row.
constexpr int kBandRows = 128;

// manager comes first so that cinfo->err, which points at it, can be cast back to the whole struct
// in onEncoderError.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which ends the process. The message is formatted into the
// struct, and control jumps back to the setjmp in runEncoder.
[[noreturn]] void onEncoderError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// The next band of rows for the encoder, or nullptr when no more can be had.
using NextBand = const Image* (*)(void* context);

// A file written as the encoder fills a small buffer, so a photo's bytes never sit whole in memory.
struct FileSink {
    jpeg_destination_mgr manager;  // first: libjpeg's pointer to it is a pointer to the sink
    int fd;
    int error;  // errno of a failed write
    JOCTET* buffer;
    std::size_t capacity;
};

constexpr std::size_t kFileBufferBytes = std::size_t(256) << 10;

FileSink* sinkOf(j_compress_ptr cinfo) { return reinterpret_cast<FileSink*>(cinfo->dest); }

// libjpeg calls this from jpeg_start_compress, and sinkFull calls it again after each flush to
// hand the whole buffer back.
void sinkStart(j_compress_ptr cinfo) {
    FileSink* sink = sinkOf(cinfo);
    sink->manager.next_output_byte = sink->buffer;
    sink->manager.free_in_buffer = sink->capacity;
}

// Called when free_in_buffer reaches zero, so the whole buffer is written. A write error keeps its
// errno and leaves through onEncoderError.
boolean sinkFull(j_compress_ptr cinfo) {
    FileSink* sink = sinkOf(cinfo);
    if ((sink->error = core::writeAll(sink->fd, sink->buffer, sink->capacity)) != 0) ERREXIT(cinfo, JERR_FILE_WRITE);
    sinkStart(cinfo);
    return TRUE;
}

// Called from jpeg_finish_compress only. On an aborted encode the partial buffer is never written,
// and writeFile removes the temporary file.
void sinkEnd(j_compress_ptr cinfo) {
    FileSink* sink = sinkOf(cinfo);
    const std::size_t used = sink->capacity - sink->manager.free_in_buffer;
    if (used > 0 && (sink->error = core::writeAll(sink->fd, sink->buffer, used)) != 0) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// A plain struct passed by pointer, so runEncoder holds nothing that longjmp would skip
// destroying. memory and memorySize point at encodeBands' locals, which jpeg_mem_dest updates.
struct EncodeJob {
    int width;
    int height;
    int quality;
    const std::uint8_t* exif;
    std::size_t exifSize;
    NextBand next;
    void* context;
    FileSink* file;          // the bytes go to the file, or else to memory:
    unsigned char** memory;  // a buffer with room for the whole picture
    unsigned long* memorySize;
};

// Kept free of C++ objects with destructors: an encoder error leaves through longjmp.
bool runEncoder(jpeg_compress_struct* cinfo, ErrorManager* errors, const EncodeJob* job) {
    // setjmp returns non-zero when onEncoderError jumps back; the caller still destroys cinfo.
    if (setjmp(errors->jump) != 0) return false;
    if (job->file) {
        cinfo->dest = &job->file->manager;
    } else {
        jpeg_mem_dest(cinfo, job->memory, job->memorySize);
    }
    cinfo->image_width = static_cast<JDIMENSION>(job->width);
    cinfo->image_height = static_cast<JDIMENSION>(job->height);
    cinfo->input_components = 4;
    // JCS_EXT_BGRA is libjpeg-turbo's input layout matching Image's byte order, four bytes a
    // pixel.
    cinfo->in_color_space = JCS_EXT_BGRA;
    // Must follow in_color_space, from which libjpeg derives the component setup that the next
    // lines adjust.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->quality, TRUE);
    // The settings libjpeg-turbo's one-call encoder uses: 4:2:0 and the fast DCT.
    cinfo->comp_info[0].h_samp_factor = 2;
    cinfo->comp_info[0].v_samp_factor = 2;
    cinfo->dct_method = JDCT_FASTEST;
    // EXIF files carry APP1 where the JFIF segment would be.
    cinfo->write_JFIF_header = job->exifSize == 0 ? TRUE : FALSE;
    jpeg_start_compress(cinfo, TRUE);
    if (job->exifSize > 0)
        jpeg_write_marker(cinfo, JPEG_APP0 + 1, job->exif, static_cast<unsigned int>(job->exifSize));
    JSAMPROW rows[kRowsPerCall];
    while (cinfo->next_scanline < cinfo->image_height) {
        const Image* band = job->next(job->context);
        // A missing band, an empty one or one of another width aborts with no libjpeg message,
        // which encodeBands reports as rows that could not be made.
        if (band == nullptr || band->width() != job->width || band->height() <= 0) {
            jpeg_abort_compress(cinfo);
            return false;
        }
        // Each band goes in pieces of at most 64 rows: a 128-row band takes two calls, and a
        // 104-row one goes as 64 and 40.
        for (int first = 0; first < band->height(); first += kRowsPerCall) {
            const int count = band->height() - first < kRowsPerCall ? band->height() - first : kRowsPerCall;
            for (int i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(band->row(first + i));
            jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
        }
    }
    // Flushes through sinkEnd when writing to a file; a failed last write also jumps back to the
    // setjmp.
    jpeg_finish_compress(cinfo);
    return true;
}

using MallocBuffer = std::unique_ptr<unsigned char, decltype(&std::free)>;

// Freed with free because jpeg_mem_dest may replace our malloc'd buffer with one it allocates
// itself.
struct Encoded {
    MallocBuffer bytes{nullptr, &std::free};
    std::size_t size = 0;
};

// Encodes into the file sink when one is given, else into `memory`.
JpegResult encodeBands(int width, int height, const JpegMetadata& metadata, int quality, NextBand next,
                       void* context, FileSink* file, Encoded* memory) {
    if (width <= 0 || height <= 0) return failure("empty picture");
    const std::vector<std::uint8_t> exif = buildExifSegment(metadata, width, height);
    // A marker's 16-bit length field counts its own two bytes, so the EXIF data may hold at most
    // 65533.
    if (exif.size() + 2 > 0xFFFF) return failure("EXIF block too large");

    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    if (memory) {
        // Room for the worst case up front: the encoder never has to grow (and copy) its buffer,
        // and pages it does not write are never touched.
        const unsigned long capacity = tjBufSize(width, height, TJSAMP_420) + exif.size() + 4;
        // The extra 4 bytes are the APP1 marker and its length field.
        memory->bytes.reset(static_cast<unsigned char*>(std::malloc(capacity)));
        if (!memory->bytes) return failure("no memory for the JPEG");
        bytes = memory->bytes.get();
        size = capacity;
    }
    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onEncoderError;
    jpeg_create_compress(&cinfo);
    const EncodeJob job{width, height, quality, exif.data(), exif.size(), next, context, file, &bytes, &size};
    const bool ok = runEncoder(&cinfo, &errors, &job);
    jpeg_destroy_compress(&cinfo);
    if (memory) {
        // Had the encoder needed more, it made a buffer of its own; ours is then unused.
        if (bytes != memory->bytes.get()) memory->bytes.reset(bytes);
        memory->size = ok ? size : 0;
    }
    if (ok) return {true, {}};
    // errors is zero-initialised, so the message is non-empty only when onEncoderError ran.
    if (errors.message[0] != 0) return failure(std::string("JPEG encoding failed: ") + errors.message);
    return failure("the picture's rows could not be made");
}

JpegResult encodeImage(const Image& image, const JpegMetadata& metadata, int quality, FileSink* file,
                       Encoded* memory) {
    if (image.empty()) return failure("empty picture");
    // Hands the whole picture over as the only band. That band covers all rows, so no second call
    // is made.
    struct Once {
        const Image* image;
        bool given = false;
    } once{&image};
    const NextBand next = [](void* context) -> const Image* {
        auto* state = static_cast<Once*>(context);
        if (state->given) return nullptr;
        state->given = true;
        return state->image;
    };
    return encodeBands(image.width(), image.height(), metadata, quality, next, &once, file, memory);
}

JpegResult encodeBanded(const BandedImage& image, const JpegMetadata& metadata, int quality, FileSink* file,
                        Encoded* memory) {
    if (image.empty()) return failure("empty picture");
    // Uses 128-row bands, a multiple of 4:2:0's 16-row block row, with up to 3 made ahead; the
    // reader joins its helper when this returns.
    BandReader reader(image, kBandRows, 3);
    const NextBand next = [](void* context) { return static_cast<BandReader*>(context)->next(); };
    return encodeBands(image.width, image.height, metadata, quality, next, &reader, file, memory);
}

// Encodes into a temporary file beside the path and renames it over the path.
template <typename Encode>
JpegResult writeFile(const std::filesystem::path& path, Encode encode) {
    if (path.filename().empty()) return failure("no file name in " + path.string());
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A hidden name beside the target, such as photos/.a.jpg.XXXXXX, whose X's mkstemp replaces.
    // Keeping it in the same folder lets rename replace the target in one step.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fileFailure("cannot create a file in " + folder.string(), errno);
    ::fchmod(fd, 0644);
    std::vector<JOCTET> buffer(kFileBufferBytes);
    FileSink sink{{}, fd, 0, buffer.data(), buffer.size()};
    sink.manager.init_destination = sinkStart;
    sink.manager.empty_output_buffer = sinkFull;
    sink.manager.term_destination = sinkEnd;
    JpegResult r = encode(sink);
    // A failed write is reported with its errno rather than libjpeg's message.
    if (!r && sink.error != 0) r = fileFailure("cannot write " + path.string(), sink.error);
    // close can report a write error of its own, which only replaces a success.
    if (::close(fd) != 0 && r) r = fileFailure("cannot write " + path.string(), errno);
    if (r && ::rename(temp.c_str(), path.c_str()) != 0) r = fileFailure("cannot write " + path.string(), errno);
    // On any failure the temporary file goes, and the target stays as it was.
    if (!r) ::unlink(temp.c_str());
    return r;
}

JpegResult toVector(JpegResult r, const Encoded& enc, std::vector<std::uint8_t>& out) {
    if (r) out.assign(enc.bytes.get(), enc.bytes.get() + enc.size);
    return r;
}

}  // namespace

JpegResult JpegWriter::toMemory(const Image& image, const JpegMetadata& metadata, std::vector<std::uint8_t>& out) const {
    Encoded enc;
    return toVector(encodeImage(image, metadata, quality_, nullptr, &enc), enc, out);
}

JpegResult JpegWriter::toMemory(const BandedImage& image, const JpegMetadata& metadata,
                                std::vector<std::uint8_t>& out) const {
    Encoded enc;
    return toVector(encodeBanded(image, metadata, quality_, nullptr, &enc), enc, out);
}

JpegResult JpegWriter::toFile(const Image& image, const JpegMetadata& metadata, const std::filesystem::path& path) const {
    return writeFile(path, [&](FileSink& sink) { return encodeImage(image, metadata, quality_, &sink, nullptr); });
}

JpegResult JpegWriter::toFile(const BandedImage& image, const JpegMetadata& metadata,
                              const std::filesystem::path& path) const {
    return writeFile(path, [&](FileSink& sink) { return encodeBanded(image, metadata, quality_, &sink, nullptr); });
}

// scaleDenominator must match one of TurboJPEG's 1/N factors, otherwise the result is empty. Sizes
// round up, so a 4001-pixel width at 1/4 decodes to 1001.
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
