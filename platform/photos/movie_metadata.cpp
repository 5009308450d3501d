/*
 * Reads the size, length, date and place of movie files through FFmpeg, and writes a copy of a
 * movie that carries a new place. Each FFmpeg object is held by a unique_ptr whose deleter calls
 * the matching FFmpeg free, so every early return releases it. Places are kept as ISO 6709 text,
 * written under both a generic and a QuickTime metadata key.
 */
#include "platform/photos/movie_metadata.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/parseutils.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/media/ffmpeg_log.h"

namespace photos {
namespace {

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputCloser {
    void operator()(AVFormatContext* c) const {
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

struct DictFree {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

constexpr const char* kLocationKey = "location";
constexpr const char* kQuickTimeLocationKey = "com.apple.quicktime.location.ISO6709";

// avformat_open_input frees the context itself when it fails, so raw is wrapped only after
// success. When the streams cannot be probed, null is returned and Input closes the file.
Input openInput(const std::filesystem::path& file) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) return nullptr;
    Input in(raw);
    if (avformat_find_stream_info(in.get(), nullptr) < 0) return nullptr;
    return in;
}

std::string avError(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

}  // namespace

std::optional<MovieInfo> readMovieInfo(const std::filesystem::path& file) {
    // What is no movie is told by the result; FFmpeg's own complaints would only be noise.
    const media::QuietFfmpegLog quiet;
    Input in = openInput(file);
    if (!in) return std::nullopt;
    MovieInfo info;
    // Width and height keep MovieInfo's defaults when there is no video stream.
    const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        info.width = in->streams[video]->codecpar->width;
        info.height = in->streams[video]->codecpar->height;
    }
    // The container duration is in AV_TIME_BASE units (microseconds), so 12500000 becomes 12.5
    // seconds. An unknown or zero duration leaves info.duration unset.
    if (in->duration != AV_NOPTS_VALUE && in->duration > 0) info.duration = static_cast<double>(in->duration) / AV_TIME_BASE;
    // The demuxer leaves the key out for a header dated zero, which is no date.
    if (const AVDictionaryEntry* e = av_dict_get(in->metadata, "creation_time", nullptr, 0); e && e->value) {
        std::int64_t micros = 0;
        // With its duration flag 0, av_parse_time reads a date and gives microseconds since the
        // Unix epoch.
        if (av_parse_time(&micros, e->value, 0) == 0) {
            info.creationTime = TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(micros)));
        }
    }
    // The QuickTime key is tried before the generic one; an empty value counts as absent.
    for (const char* key : {kQuickTimeLocationKey, kLocationKey}) {
        if (const AVDictionaryEntry* e = av_dict_get(in->metadata, key, nullptr, 0); e && e->value && *e->value) {
            info.iso6709 = e->value;
            break;
        }
    }
    return info;
}

std::string formatIso6709(const Location& location) {
    char text[64];
    // Writes signed, zero-padded degrees with four decimals and a closing slash: latitude 5.25 and
    // longitude -0.1275 give "+05.2500-000.1275/".
    std::snprintf(text, sizeof text, "%+08.4f%+09.4f/", location.latitude, location.longitude);
    return text;
}

// Both numbers must start with a sign, as formatIso6709 writes them. Anything after the longitude,
// such as an altitude or the slash, is ignored. Infinite or NaN values, a latitude beyond 90 or a
// longitude beyond 180 give null.
std::optional<Location> parseIso6709(const std::string& text) {
    const char* p = text.c_str();
    char* end = nullptr;
    const double lat = std::strtod(p, &end);
    if (end == p || (*p != '+' && *p != '-')) return std::nullopt;
    p = end;
    if (*p != '+' && *p != '-') return std::nullopt;
    const double lon = std::strtod(p, &end);
    if (end == p) return std::nullopt;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) return std::nullopt;
    return Location{lat, lon};
}

Error remuxWithLocation(const std::filesystem::path& source, const std::filesystem::path& destination,
                        const Location& location) {
    Input in = openInput(source);
    if (!in) return Error{ErrorCode::InvalidData, "not a movie: " + source.string()};

    AVFormatContext* rawOut = nullptr;
    if (avformat_alloc_output_context2(&rawOut, nullptr, "mov", destination.c_str()) < 0 || !rawOut) {
        return Error{ErrorCode::Io, "no QuickTime muxer"};
    }
    Output out(rawOut);

    // For each input stream, map holds its output stream index, or -1 for a stream that is neither
    // video nor audio; packets of such streams are dropped.
    std::vector<int> map(in->nb_streams, -1);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* is = in->streams[i];
        const AVMediaType type = is->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        AVStream* os = avformat_new_stream(out.get(), nullptr);
        if (!os || avcodec_parameters_copy(os->codecpar, is->codecpar) < 0) return Error{ErrorCode::Io, "stream copy"};
        // A zero tag lets the QuickTime muxer choose the codec tag itself.
        os->codecpar->codec_tag = 0;
        os->time_base = is->time_base;
        os->disposition = is->disposition;
        av_dict_copy(&os->metadata, is->metadata, 0);
        // The display matrix carries the recording orientation.
        for (int s = 0; s < is->nb_side_data; ++s) {
            const AVPacketSideData& sd = is->side_data[s];
            std::uint8_t* copy = av_stream_new_side_data(os, sd.type, sd.size);
            if (!copy) return Error{ErrorCode::Io, "side data copy"};
            std::copy(sd.data, sd.data + sd.size, copy);
        }
        map[i] = os->index;
    }
    if (out->nb_streams == 0) return Error{ErrorCode::InvalidData, "no audio or video in " + source.string()};

    av_dict_copy(&out->metadata, in->metadata, 0);
    const std::string iso = formatIso6709(location);
    av_dict_set(&out->metadata, kLocationKey, iso.c_str(), 0);
    av_dict_set(&out->metadata, kQuickTimeLocationKey, iso.c_str(), 0);

    if (int err = avio_open(&out->pb, destination.c_str(), AVIO_FLAG_WRITE); err < 0) {
        return Error{ErrorCode::Io, "cannot write " + destination.string() + ": " + avError(err)};
    }
    AVDictionary* rawOptions = nullptr;
    // The use_metadata_tags flag makes the mov muxer write the metadata as free-form keys, so keys
    // such as the QuickTime location one can be stored.
    av_dict_set(&rawOptions, "movflags", "use_metadata_tags", 0);
    std::unique_ptr<AVDictionary, DictFree> options(rawOptions);
    {
        // avformat_write_header consumes the options it recognises and may replace the dictionary,
        // so ownership is handed over for the call and the remainder is taken back.
        AVDictionary* opts = options.release();
        const int err = avformat_write_header(out.get(), &opts);
        options.reset(opts);
        if (err < 0) return Error{ErrorCode::Io, "header: " + avError(err)};
    }

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) return Error{ErrorCode::Io, "out of memory"};
    for (;;) {
        const int err = av_read_frame(in.get(), packet.get());
        if (err == AVERROR_EOF) break;
        if (err < 0) return Error{ErrorCode::InvalidData, "read: " + avError(err)};
        // A packet from a stream beyond map's size is handled like an unmapped one.
        const int target = packet->stream_index < static_cast<int>(map.size()) ? map[packet->stream_index] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        // The muxer may have set its own time base while writing the header, so timestamps are
        // converted from the input stream's. pos is cleared because the source byte offset means
        // nothing in the new file.
        av_packet_rescale_ts(packet.get(), in->streams[packet->stream_index]->time_base, out->streams[target]->time_base);
        packet->stream_index = target;
        packet->pos = -1;
        const int werr = av_interleaved_write_frame(out.get(), packet.get());
        av_packet_unref(packet.get());
        if (werr < 0) return Error{ErrorCode::Io, "write: " + avError(werr)};
    }
    if (int err = av_write_trailer(out.get()); err < 0) return Error{ErrorCode::Io, "trailer: " + avError(err)};
    if (int err = avio_closep(&out->pb); err < 0) return Error{ErrorCode::Io, "close: " + avError(err)};
    return {};
}

}  // namespace photos
