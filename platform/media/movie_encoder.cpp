#include "platform/media/movie_encoder.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include <libyuv.h>

#include "platform/media/ffmpeg_log.h"
#include "platform/media/movie_audio_track.h"
#include "platform/media/movie_ffmpeg.h"
#include "platform/media/movie_probe.h"
#include "platform/media/vaapi_encoder.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace media {

namespace {
// Video timestamps are kept in 1/90000 s, fine enough for any capture rate.
constexpr AVRational kVideoTimeBase{1, 90000};

struct PendingSound {
    std::vector<std::int16_t> samples;
    int sampleRate;
    int channels;
    core::Nanos timestamp;
};
}  // namespace

struct MovieEncoder::Impl {
    MovieSettings settings;
    AVFormatContext* muxer = nullptr;
    bool headerWritten = false;
    bool everOpened = false;
    bool complete = false;
    ff::CodecContextPtr video;
    AVStream* videoStream = nullptr;
    ff::FramePtr picture;
    std::optional<VaapiEncoder> hardware;  // set while the movie is encoded on a device
    ff::FramePtr onDevice;
    std::string description;
    ff::PacketPtr packet{av_packet_alloc()};
    Image scaled;  // frames of another size are scaled into this first
    std::optional<MovieAudioTrack> audio;
    // Sound that came before the first frame fixed the movie's time zero.
    std::deque<PendingSound> pendingSound;
    std::optional<core::Nanos> timeZero;
    std::int64_t lastPts = -1;
    std::uint64_t framesWritten = 0;

    // The same packets in movie fragments, in a file beside the movie (see movieFragmentsPath).
    AVFormatContext* fragments = nullptr;
    std::string fragmentsPath;
    std::string moviePath;

    static void release(AVFormatContext*& m) {
        if (!m) return;
        if (m->pb) avio_closep(&m->pb);
        avformat_free_context(m);
        m = nullptr;
    }
    ~Impl() {
        release(muxer);
        release(fragments);
    }

    std::string openFragments(const std::string& path);

    std::string addVideoStream();
    ff::CodecContextPtr newVideoContext(const AVCodec* codec) const;
    std::string openHardware();
    std::string openSoftware();
    std::string allocatePicture(AVPixelFormat format);
    std::string addVideoTrack();
    std::string toPicture(const Image& frame);
    std::string addSound(const std::int16_t* samples, std::size_t frames, int rate, int channels, core::Nanos ts);
};

MovieEncoder::MovieEncoder(const MovieSettings& settings) : impl_(std::make_unique<Impl>()) {
    setUpFfmpegLog();
    impl_->settings = settings;
}

MovieEncoder::~MovieEncoder() = default;

bool MovieEncoder::isOpen() const { return impl_->headerWritten; }
std::string MovieEncoder::description() const { return impl_->description; }
bool MovieEncoder::wasOpened() const { return impl_->everOpened; }
bool MovieEncoder::isComplete() const { return impl_->complete; }
std::uint64_t MovieEncoder::framesWritten() const { return impl_->framesWritten; }
std::uint64_t MovieEncoder::audioSamplesWritten() const { return impl_->audio ? impl_->audio->samplesWritten() : 0; }

double MovieEncoder::videoDurationSeconds() const {
    if (impl_->lastPts < 0) return 0;
    // The last frame lasts one frame period.
    return static_cast<double>(impl_->lastPts) / kVideoTimeBase.den + 1.0 / impl_->settings.frameRate;
}

// A context for `codec` with what every movie's video track has.
ff::CodecContextPtr MovieEncoder::Impl::newVideoContext(const AVCodec* codec) const {
    ff::CodecContextPtr c(avcodec_alloc_context3(codec));
    if (!c) return c;
    c->width = settings.width;
    c->height = settings.height;
    c->time_base = kVideoTimeBase;
    c->framerate = AVRational{settings.frameRate, 1};
    c->gop_size = settings.frameRate * 2;  // a key frame every 2 s keeps seeking quick
    // libyuv converts with BT.601 coefficients into the limited range.
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return c;
}

std::string MovieEncoder::Impl::openHardware() {
    const AVCodec* vaapi = avcodec_find_encoder_by_name("h264_vaapi");
    if (!vaapi) return "no h264_vaapi encoder";
    video = newVideoContext(vaapi);
    if (!video) return "out of memory";
    hardware.emplace();
    std::string err = hardware->open(settings.hardwareDevice, *video, settings.software.quality);
    if (err.empty()) err = allocatePicture(AV_PIX_FMT_NV12);
    if (err.empty()) {
        description = "h264_vaapi on " + settings.hardwareDevice + ", qp " + std::to_string(settings.software.quality);
        return {};
    }
    video.reset();
    hardware.reset();
    av_frame_unref(picture.get());
    return err;
}

std::string MovieEncoder::Impl::openSoftware() {
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (!x264) return "no H.264 encoder (libx264)";
    video = newVideoContext(x264);
    if (!video) return "out of memory";
    const SoftwareEncoderSettings& sw = settings.software;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->thread_count = sw.threads;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", sw.preset.c_str(), 0);
    av_dict_set_int(&options, sw.constantQuantiser ? "qp" : "crf", sw.quality, 0);
    if (!sw.x264Params.empty()) av_dict_set(&options, "x264-params", sw.x264Params.c_str(), 0);
    int rc = avcodec_open2(video.get(), x264, &options);
    av_dict_free(&options);
    if (rc < 0) return ff::errorText("opening the H.264 encoder", rc);
    if (auto err = allocatePicture(AV_PIX_FMT_YUV420P); !err.empty()) return err;
    description += describe(sw);
    return {};
}

// The picture in memory each frame is converted into, in the encoder's input format.
std::string MovieEncoder::Impl::allocatePicture(AVPixelFormat format) {
    picture->format = format;
    picture->width = settings.width;
    picture->height = settings.height;
    const int rc = av_frame_get_buffer(picture.get(), 0);
    return rc < 0 ? ff::errorText("video frame", rc) : std::string{};
}

std::string MovieEncoder::Impl::addVideoStream() {
    picture.reset(av_frame_alloc());
    if (!picture || !packet) return "out of memory";
    // A device that fails to open costs this one recording nothing: it is made in software.
    if (!settings.hardwareDevice.empty()) {
        const std::string err = openHardware();
        if (err.empty()) return addVideoTrack();
        description = "hardware " + settings.hardwareDevice + " not used (" + err + "); ";
    }
    if (auto err = openSoftware(); !err.empty()) return err;
    return addVideoTrack();
}

std::string MovieEncoder::Impl::addVideoTrack() {
    videoStream = avformat_new_stream(muxer, nullptr);
    if (!videoStream) return "out of memory";
    videoStream->time_base = kVideoTimeBase;
    int rc = avcodec_parameters_from_context(videoStream->codecpar, video.get());
    if (rc < 0) return ff::errorText("video track parameters", rc);
    if (settings.rotationDegrees != 0) {
        auto* matrix = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(std::int32_t) * 9));
        if (!matrix) return "out of memory";
        // A clockwise turn, as the setting is; readers report it back as -90 for a portrait movie.
        av_display_rotation_set(matrix, settings.rotationDegrees);
    }
    return {};
}

std::string MovieEncoder::open(const std::string& path) {
    auto& s = impl_->settings;
    if (s.width <= 0 || s.height <= 0 || s.width % 2 || s.height % 2) return "the movie size must be even and positive";
    if (s.frameRate <= 0 || s.frameRate > 240) return "unsupported frame rate";
    if (s.rotationDegrees % 90 != 0) return "the rotation must be a multiple of 90 degrees";
    s.rotationDegrees = ((s.rotationDegrees % 360) + 360) % 360;
    if (path.empty()) return "no file path";

    int rc = avformat_alloc_output_context2(&impl_->muxer, nullptr, "mov", path.c_str());
    if (rc < 0 || !impl_->muxer) return ff::errorText("creating the movie", rc);
    if (s.location) {
        if (auto text = iso6709(*s.location)) av_dict_set(&impl_->muxer->metadata, "location", text->c_str(), 0);
    }
    // The muxer dates the movie and every track from this; the fragments' header gets it too.
    if (s.creationTime) {
        av_dict_set(&impl_->muxer->metadata, "creation_time", ff::creationTimeText(*s.creationTime).c_str(), 0);
    }
    if (auto err = impl_->addVideoStream(); !err.empty()) return err;
    if (s.audio) {
        impl_->audio.emplace(s.audioSampleRate, s.audioChannels);
        if (auto err = impl_->audio->addStream(impl_->muxer); !err.empty()) return err;
    }
    rc = avio_open(&impl_->muxer->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return ff::errorText("opening the file", rc);
    rc = avformat_write_header(impl_->muxer, nullptr);
    if (rc < 0) return ff::errorText("writing the movie header", rc);
    if (auto err = impl_->openFragments(path); !err.empty()) {
        // Without its header the fragments context must never see a trailer.
        Impl::release(impl_->fragments);
        return err;
    }
    impl_->headerWritten = true;
    impl_->everOpened = true;
    return {};
}

// Fragments start at each key frame (every 2 s) behind a header written first, and each reaches
// the disk as it is made: a recording cut off by a kill or a full disk keeps everything up to its
// last fragment there.
std::string MovieEncoder::Impl::openFragments(const std::string& path) {
    moviePath = path;
    fragmentsPath = movieFragmentsPath(path);
    int rc = avformat_alloc_output_context2(&fragments, nullptr, "mov", fragmentsPath.c_str());
    if (rc < 0 || !fragments) return ff::errorText("creating the movie fragments", rc);
    av_dict_copy(&fragments->metadata, muxer->metadata, 0);
    for (unsigned i = 0; i < muxer->nb_streams; ++i) {
        const AVStream* from = muxer->streams[i];
        AVStream* to = avformat_new_stream(fragments, nullptr);
        if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0) return "out of memory";
        to->time_base = from->time_base;
        for (int k = 0; k < from->nb_side_data; ++k) {
            const AVPacketSideData& sd = from->side_data[k];
            std::uint8_t* copy = av_stream_new_side_data(to, sd.type, sd.size);
            if (!copy) return "out of memory";
            std::copy(sd.data, sd.data + sd.size, copy);
        }
    }
    rc = avio_open(&fragments->pb, fragmentsPath.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return ff::errorText("opening the movie fragments", rc);
    fragments->flush_packets = 1;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    rc = avformat_write_header(fragments, &options);
    av_dict_free(&options);
    if (rc < 0) return ff::errorText("writing the movie fragments header", rc);
    muxer->opaque = fragments;
    return {};
}

std::string MovieEncoder::Impl::toPicture(const Image& frame) {
    int rc = av_frame_make_writable(picture.get());
    if (rc < 0) return ff::errorText("video frame", rc);
    const Image* source = &frame;
    if (frame.width() != settings.width || frame.height() != settings.height) {
        if (scaled.empty()) scaled = Image::create(settings.width, settings.height);
        libyuv::ARGBScale(frame.data(), frame.stride(), frame.width(), frame.height(), scaled.data(), scaled.stride(),
                          scaled.width(), scaled.height(), libyuv::kFilterBilinear);
        source = &scaled;
    }
    // libyuv's ARGB is B, G, R, A in memory: our BGRA.
    if (hardware) {
        libyuv::ARGBToNV12(source->data(), source->stride(), picture->data[0], picture->linesize[0], picture->data[1],
                           picture->linesize[1], settings.width, settings.height);
        return {};
    }
    libyuv::ARGBToI420(source->data(), source->stride(), picture->data[0], picture->linesize[0], picture->data[1],
                       picture->linesize[1], picture->data[2], picture->linesize[2], settings.width, settings.height);
    return {};
}

std::string MovieEncoder::addVideo(const Image& frame, core::Nanos timestamp) {
    auto& d = *impl_;
    if (!d.headerWritten) return "the movie is not open";
    if (frame.empty()) return {};
    if (!d.timeZero) {
        d.timeZero = timestamp;
        while (!d.pendingSound.empty()) {
            auto p = std::move(d.pendingSound.front());
            d.pendingSound.pop_front();
            if (auto err = d.addSound(p.samples.data(), p.samples.size() / static_cast<std::size_t>(p.channels),
                                      p.sampleRate, p.channels, p.timestamp);
                !err.empty())
                return err;
        }
    }
    if (auto err = d.toPicture(frame); !err.empty()) return err;
    std::int64_t pts = av_rescale_q(timestamp - *d.timeZero, AVRational{1, 1000000000}, kVideoTimeBase);
    // The muxer needs strictly rising times; a clock that stands still or steps back is bent forward.
    pts = std::max(pts, d.lastPts + 1);
    d.picture->pts = pts;
    d.lastPts = pts;
    AVFrame* input = d.picture.get();
    if (d.hardware) {
        if (auto err = d.hardware->upload(input, d.onDevice); !err.empty()) return err;
        input = d.onDevice.get();
    }
    auto err = ff::encodeAndWrite(d.video.get(), input, d.muxer, d.videoStream, d.packet.get());
    if (err.empty()) ++d.framesWritten;
    return err;
}

std::string MovieEncoder::Impl::addSound(const std::int16_t* samples, std::size_t frames, int rate, int channels,
                                         core::Nanos ts) {
    return audio->add(samples, frames, rate, channels, ts - *timeZero, muxer);
}

std::string MovieEncoder::addAudio(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels,
                                   core::Nanos timestamp) {
    auto& d = *impl_;
    if (!d.headerWritten) return "the movie is not open";
    if (!d.audio || !samples || frames == 0 || channels < 1) return {};
    if (!d.timeZero) {
        d.pendingSound.push_back(PendingSound{
            std::vector<std::int16_t>(samples, samples + frames * static_cast<std::size_t>(channels)), sampleRate,
            channels, timestamp});
        return {};
    }
    return d.addSound(samples, frames, sampleRate, channels, timestamp);
}

std::string MovieEncoder::close() {
    auto& d = *impl_;
    std::string err;
    if (d.headerWritten) {
        err = ff::encodeAndWrite(d.video.get(), nullptr, d.muxer, d.videoStream, d.packet.get());
        if (err.empty() && d.audio) {
            // Sound alone never sets time zero; with no frame at all it starts at its first piece.
            if (!d.timeZero && !d.pendingSound.empty()) d.timeZero = d.pendingSound.front().timestamp;
            for (auto& p : d.pendingSound) {
                err = d.addSound(p.samples.data(), p.samples.size() / static_cast<std::size_t>(p.channels),
                                 p.sampleRate, p.channels, p.timestamp);
                if (!err.empty()) break;
            }
            d.pendingSound.clear();
            if (err.empty()) err = d.audio->finish(videoDurationSeconds(), d.muxer);
        }
        const int rc = av_write_trailer(d.muxer);
        if (rc < 0 && err.empty()) err = ff::errorText("writing the movie trailer", rc);
        // The index at the end is what makes the file playable; a lost last packet does not.
        d.complete = rc >= 0;
        d.headerWritten = false;
    }
    if (d.muxer && d.muxer->pb) {
        const int rc = avio_closep(&d.muxer->pb);
        if (rc < 0) {
            d.complete = false;
            if (err.empty()) err = ff::errorText("closing the file", rc);
        }
    }
    if (d.fragments) {
        // Without its index the movie is no use, and on a full disk its room is what lets the
        // last fragment, still in memory, be written out.
        if (!d.complete) std::remove(d.moviePath.c_str());
        d.muxer->opaque = nullptr;
        av_write_trailer(d.fragments);
        Impl::release(d.fragments);
    }
    // A finished movie needs no fragments; an unfinished one is saved from them.
    if (d.complete && !d.fragmentsPath.empty()) std::remove(d.fragmentsPath.c_str());
    return err;
}

}  // namespace media
