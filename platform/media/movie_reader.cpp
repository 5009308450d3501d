/*
 * Decodes a movie file into timed BGRA pictures and stereo 16-bit sound blocks, one item per call.
 * open picks the best video stream and, when asked, an audio stream, opens their decoders and
 * fills MovieInfo, swapping width and height when the display matrix asks for a quarter turn. next
 * reads packets, feeds each to its decoder and drains every decoded frame into a queue, converting
 * pictures with swscale and a libyuv turn and sound with swresample; at the end of input it
 * flushes both decoders once, then returns empty items. seek moves the demuxer back to a key frame
 * and has drain drop items that end before the target.
 */
#include "platform/media/movie_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <libyuv/rotate_argb.h>

#include <cmath>
#include <deque>

#include "platform/media/ffmpeg_log.h"

namespace media {
namespace {

// Deleters so each FFmpeg object is released by its own free function when its owner goes,
// including on every early return in open.
struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

using Codec = std::unique_ptr<AVCodecContext, CodecFree>;

// Degrees clockwise the stored picture must turn to stand upright (0, 90, 180 or 270).
int uprightTurn(const AVStream* stream) {
    // No display matrix means the picture is stored upright.
    const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise)) return 0;
    // The matrix angle is counterclockwise, so it is negated and rounded to a quarter turn: 90
    // gives -90, which the wrap below makes 270; -90 gives 90.
    const int turn = static_cast<int>(std::lround(-counterClockwise / 90.0)) * 90;
    return ((turn % 360) + 360) % 360;
}

Image turn(const Image& src, int degrees) {
    if (degrees == 0) return src;
    const bool swap = degrees == 90 || degrees == 270;
    // A quarter turn swaps the sides: a 1920x1080 picture becomes 1080x1920.
    Image out = Image::createForOverwrite(swap ? src.height() : src.width(), swap ? src.width() : src.height());
    const auto mode = degrees == 90 ? libyuv::kRotate90 : degrees == 180 ? libyuv::kRotate180 : libyuv::kRotate270;
    libyuv::ARGBRotate(src.data(), src.stride(), out.data(), out.stride(), src.width(), src.height(), mode);
    return out;
}

Codec openDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    Codec dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), stream->codecpar) < 0) return nullptr;
    // The decoder's own threads: the picture of a large movie decodes in time on two cores.
    dec->thread_count = 2;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) return nullptr;
    return dec;
}

double secondsOf(int64_t pts, AVRational base) {
    // A missing timestamp counts as 0; otherwise ticks times the base, e.g. 3003 at 1/30000 gives
    // 0.1001 s.
    if (pts == AV_NOPTS_VALUE) return 0;
    return static_cast<double>(pts) * av_q2d(base);
}

}  // namespace

struct MovieReader::Impl {
    std::unique_ptr<AVFormatContext, InputCloser> in;
    int videoIndex = -1;
    int audioIndex = -1;
    Codec video;
    Codec audio;
    std::unique_ptr<SwsContext, SwsFree> sws;
    std::unique_ptr<SwrContext, SwrFree> swr;
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
    MovieInfo info;
    int turnDegrees = 0;
    // The video stream's start time in seconds, subtracted from every item so the first picture
    // lands near 0.
    double startTime = 0;
    double skipBefore = -1;  // after a seek: items before this time are dropped
    // Set once reading fails or ends; the decoders are then flushed once and next returns empty
    // items until a seek clears it.
    bool flushing = false;
    std::deque<Item> ready;

    Image toBgra(const AVFrame* f) {
        // The scaler is reused while size and format stay the same; sws_getCachedContext frees and
        // replaces the one handed to it when they change, hence the release.
        sws.reset(sws_getCachedContext(sws.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                       f->width, f->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr));
        // The empty picture this returns makes drain drop the item.
        if (!sws) return {};
        Image out = Image::createForOverwrite(f->width, f->height);
        std::uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {out.stride(), 0, 0, 0};
        sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
        return turn(out, turnDegrees);
    }

    std::optional<AudioBlock> toPcm(const AVFrame* f, double time) {
        // The resampler is made from the first sound frame's layout, format and rate; later frames
        // reuse it as it is.
        if (!swr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            AVChannelLayout source{};
            if (av_channel_layout_copy(&source, &f->ch_layout) < 0) return std::nullopt;
            SwrContext* raw = nullptr;
            const int made = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, AudioBlock::kSampleRate, &source,
                                             static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&source);
            if (made < 0) return std::nullopt;
            swr.reset(raw);
            if (swr_init(swr.get()) < 0) {
                swr.reset();
                return std::nullopt;
            }
        }
        AudioBlock block;
        block.time = time;
        // An upper bound for this input plus what the resampler still holds; the block is sized to
        // it and then cut to the count converted.
        const int capacity = swr_get_out_samples(swr.get(), f->nb_samples);
        block.samples.resize(static_cast<std::size_t>(std::max(0, capacity)) * AudioBlock::kChannels);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(block.samples.data())};
        const int got = swr_convert(swr.get(), out, capacity, const_cast<const std::uint8_t**>(f->extended_data),
                                    f->nb_samples);
        // An error, or no samples out yet, gives no block.
        if (got <= 0) return std::nullopt;
        block.samples.resize(static_cast<std::size_t>(got) * AudioBlock::kChannels);
        return block;
    }

    // Takes every frame the decoder has ready into `ready`.
    void drain(AVCodecContext* dec, bool isVideo) {
        const AVStream* stream = in->streams[isVideo ? videoIndex : audioIndex];
        while (avcodec_receive_frame(dec, frame.get()) == 0) {
            const double time = secondsOf(frame->best_effort_timestamp, stream->time_base) - startTime;
            if (isVideo) {
                // A picture is kept when it lies within half a frame before the seek target: at 30
                // fps and a target of 10 s, one at 9.99 s stays and one at 9.95 s goes. Before any
                // seek skipBefore is -1 and all are kept.
                if (time + 0.5 / std::max(1.0, info.frameRate) >= skipBefore) {
                    Item item;
                    item.video = VideoFrame{time, toBgra(frame.get())};
                    if (!item.video->image.empty()) ready.push_back(std::move(item));
                }
            } else if (time + static_cast<double>(frame->nb_samples) / std::max(1, frame->sample_rate) >= skipBefore) {
                Item item;
                item.audio = toPcm(frame.get(), time);
                if (item.audio) ready.push_back(std::move(item));
            }
            av_frame_unref(frame.get());
        }
    }

    Item next() {
        while (ready.empty()) {
            if (flushing) return {};
            const int err = av_read_frame(in.get(), packet.get());
            if (err < 0) {
                // A read error is taken like the end of the file.
                flushing = true;
                for (auto* dec : {video.get(), audio.get()}) {
                    if (!dec) continue;
                    // A null packet makes each decoder give out what it still holds.
                    avcodec_send_packet(dec, nullptr);
                    drain(dec, dec == video.get());
                }
                continue;
            }
            // Packets of other streams, and of audio when it is off, go to no decoder and are just
            // released.
            AVCodecContext* dec = packet->stream_index == videoIndex   ? video.get()
                                  : packet->stream_index == audioIndex ? audio.get()
                                                                       : nullptr;
            if (dec) {
                avcodec_send_packet(dec, packet.get());
                drain(dec, dec == video.get());
            }
            av_packet_unref(packet.get());
        }
        Item item;
        // Swapping out of the front item moves its picture instead of copying it.
        item.video.swap(ready.front().video);
        item.audio.swap(ready.front().audio);
        ready.pop_front();
        return item;
    }
};

MovieReader::MovieReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieReader::~MovieReader() = default;

// Any failure returns null; the owning pointers in Impl close whatever was already opened.
std::unique_ptr<MovieReader> MovieReader::open(const std::filesystem::path& file, bool withAudio) {
    setUpFfmpegLog();
    auto impl = std::make_unique<Impl>();
    if (!impl->packet || !impl->frame) return nullptr;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) return nullptr;
    // Owned at once, so any later failure still closes the input.
    impl->in.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) return nullptr;
    impl->videoIndex = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->videoIndex < 0) return nullptr;
    const AVStream* vs = raw->streams[impl->videoIndex];
    impl->video = openDecoder(vs);
    if (!impl->video) return nullptr;
    if (withAudio) {
        // The video stream is given as the related one; a failed audio decoder leaves the movie
        // without sound instead of failing.
        impl->audioIndex = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, impl->videoIndex, nullptr, 0);
        if (impl->audioIndex >= 0) impl->audio = openDecoder(raw->streams[impl->audioIndex]);
        if (!impl->audio) impl->audioIndex = -1;
    }
    impl->turnDegrees = uprightTurn(vs);
    impl->startTime = vs->start_time == AV_NOPTS_VALUE ? 0 : secondsOf(vs->start_time, vs->time_base);
    MovieInfo& info = impl->info;
    // The average frame rate first, then the stream's base rate, else 30.
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30;
    // The stream's duration, else the container's, else 0 for unknown.
    info.duration = vs->duration != AV_NOPTS_VALUE ? secondsOf(vs->duration, vs->time_base)
                    : raw->duration != AV_NOPTS_VALUE ? static_cast<double>(raw->duration) / AV_TIME_BASE
                                                      : 0;
    const bool swap = impl->turnDegrees == 90 || impl->turnDegrees == 270;
    info.width = swap ? vs->codecpar->height : vs->codecpar->width;
    info.height = swap ? vs->codecpar->width : vs->codecpar->height;
    info.hasAudio = impl->audioIndex >= 0;
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(impl)));
}

const MovieInfo& MovieReader::info() const { return impl_->info; }

MovieReader::Item MovieReader::next() { return impl_->next(); }

bool MovieReader::seek(double seconds) {
    Impl& d = *impl_;
    const AVStream* vs = d.in->streams[d.videoIndex];
    // The target goes into stream ticks with the start time added: a start of 0.5 s at base
    // 1/90000 and a seek to 2 s give 225000.
    const auto target = static_cast<int64_t>((std::max(0.0, seconds) + d.startTime) / av_q2d(vs->time_base));
    // BACKWARD lands on a key frame at or before the target, so decoding can resume there;
    // pictures between it and the target are dropped through skipBefore.
    if (av_seek_frame(d.in.get(), d.videoIndex, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    for (auto* dec : {d.video.get(), d.audio.get()}) {
        if (dec) avcodec_flush_buffers(dec);
    }
    // Items decoded ahead belong to the old place; clearing flushing lets reading resume after an
    // earlier end.
    d.ready.clear();
    d.flushing = false;
    d.skipBefore = std::max(0.0, seconds);
    return true;
}

}  // namespace media
