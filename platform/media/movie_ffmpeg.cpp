#include "platform/media/movie_ffmpeg.h"

#include <ctime>

namespace media::ff {

std::string creationTimeText(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string errorText(const char* what, int code) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, reason, sizeof reason);
    return std::string(what) + ": " + reason;
}

std::string encodeAndWrite(AVCodecContext* codec, AVFrame* frame, AVFormatContext* muxer, AVStream* stream,
                           AVPacket* packet) {
    int rc = avcodec_send_frame(codec, frame);
    // A second flush finds the encoder already drained; that is not a fault.
    if (rc < 0 && !(frame == nullptr && rc == AVERROR_EOF)) return errorText("encoding", rc);
    for (;;) {
        rc = avcodec_receive_packet(codec, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return errorText("encoding", rc);
        // The encoder leaves video durations open; the muxer needs one for the last frame.
        if (packet->duration <= 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->framerate.num > 0)
            packet->duration = av_rescale_q(1, av_inv_q(codec->framerate), codec->time_base);
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // A muxer may carry a second one (in `opaque`) that gets every packet too.
        if (auto* second = static_cast<AVFormatContext*>(muxer->opaque)) {
            ff::PacketPtr copy(av_packet_clone(packet));
            if (copy) av_interleaved_write_frame(second, copy.get());
        }
        rc = av_interleaved_write_frame(muxer, packet);
        if (rc < 0) return errorText("writing the movie", rc);
    }
}

}  // namespace media::ff
