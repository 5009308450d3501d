#include "platform/photos/poster_frame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <libyuv/rotate_argb.h>

#include <cmath>
#include <memory>

namespace photos {
namespace {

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

// Degrees clockwise the stored picture must turn to stand upright (0, 90, 180 or 270).
int uprightTurn(const AVStream* stream) {
    const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise)) return 0;
    const int turn = static_cast<int>(std::lround(-counterClockwise / 90.0)) * 90;
    return ((turn % 360) + 360) % 360;
}

media::Image turn(const media::Image& src, int degrees) {
    if (degrees == 0) return src;
    const bool swap = degrees == 90 || degrees == 270;
    media::Image out = media::Image::create(swap ? src.height() : src.width(), swap ? src.width() : src.height());
    const auto mode = degrees == 90 ? libyuv::kRotate90 : degrees == 180 ? libyuv::kRotate180 : libyuv::kRotate270;
    libyuv::ARGBRotate(src.data(), src.stride(), out.data(), out.stride(), src.width(), src.height(), mode);
    return out;
}

media::Image toBgra(const AVFrame* frame) {
    std::unique_ptr<SwsContext, SwsFree> sws(sws_getContext(frame->width, frame->height,
                                                            static_cast<AVPixelFormat>(frame->format), frame->width,
                                                            frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                                            nullptr, nullptr));
    if (!sws) return {};
    media::Image out = media::Image::create(frame->width, frame->height);
    std::uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {out.stride(), 0, 0, 0};
    sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    return out;
}

}  // namespace

std::optional<media::Image> decodePosterFrame(const std::filesystem::path& movie) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, movie.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::unique_ptr<AVFormatContext, InputCloser> in(raw);
    if (avformat_find_stream_info(in.get(), nullptr) < 0) return std::nullopt;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return std::nullopt;
    const AVStream* stream = in->streams[index];

    std::unique_ptr<AVCodecContext, CodecFree> dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), stream->codecpar) < 0) return std::nullopt;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) return std::nullopt;

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame) return std::nullopt;

    bool flushing = false;
    for (;;) {
        if (!flushing) {
            const int err = av_read_frame(in.get(), packet.get());
            if (err < 0) {
                flushing = true;
                avcodec_send_packet(dec.get(), nullptr);
            } else {
                if (packet->stream_index == index) avcodec_send_packet(dec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        const int got = avcodec_receive_frame(dec.get(), frame.get());
        if (got == 0) {
            media::Image bgra = toBgra(frame.get());
            if (bgra.empty()) return std::nullopt;
            return turn(bgra, uprightTurn(stream));
        }
        if (got != AVERROR(EAGAIN) || flushing) return std::nullopt;
    }
}

}  // namespace photos
