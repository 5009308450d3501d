/*
 * Turns 16-bit interleaved sound into an AAC stream. addStream opens the encoder and allocates a
 * planar-float FIFO and a reusable frame. add trims or pads the first piece, passes each piece
 * through a resampler that is rebuilt whenever the input rate or channel count changes, and queues
 * the output in the FIFO; encodeQueued then drains the FIFO in whole encoder frames. finish drains
 * the resampler, encodes the short remainder and flushes the encoder. Without a successful
 * addStream, add and finish return without doing anything.
 */
#include "platform/media/movie_audio_track.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace media {

namespace {
// A first sound piece that starts this late still gets leading silence; later is not credible.
constexpr double kMaxLeadingSilenceSeconds = 10.0;
}  // namespace

MovieAudioTrack::MovieAudioTrack(int sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(channels), packet_(av_packet_alloc()) {}

std::string MovieAudioTrack::addStream(AVFormatContext* muxer) {
    // Only 8 to 96 kHz, mono or stereo, is accepted for the output.
    if (sampleRate_ < 8000 || sampleRate_ > 96000 || channels_ < 1 || channels_ > 2)
        return "unsupported sound format";
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) return "no AAC encoder";
    codec_.reset(avcodec_alloc_context3(aac));
    if (!codec_ || !packet_) return "out of memory";
    codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->sample_rate = sampleRate_;
    av_channel_layout_default(&codec_->ch_layout, channels_);
    // 64 kb/s per channel, for example 128000 for stereo.
    codec_->bit_rate = 64000 * channels_;
    // One tick per sample, so pts counts sample frames.
    codec_->time_base = AVRational{1, sampleRate_};
    // Containers that want global headers need the encoder's extradata in the stream header.
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(codec_.get(), aac, nullptr);
    if (rc < 0) return ff::errorText("opening the AAC encoder", rc);

    stream_ = avformat_new_stream(muxer, nullptr);
    if (!stream_) return "out of memory";
    stream_->time_base = codec_->time_base;
    rc = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
    if (rc < 0) return ff::errorText("sound track parameters", rc);

    // Starts with room for four encoder frames; av_audio_fifo_write grows the FIFO beyond that
    // when needed.
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels_, codec_->frame_size * 4));
    frame_.reset(av_frame_alloc());
    if (!fifo_ || !frame_) return "out of memory";
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->sample_rate = sampleRate_;
    // The frame holds exactly one encoder frame; encodeQueued shrinks nb_samples for a short last
    // frame and then restores it.
    frame_->nb_samples = codec_->frame_size;
    av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    rc = av_frame_get_buffer(frame_.get(), 0);
    if (rc < 0) return ff::errorText("sound frame", rc);
    return {};
}

std::string MovieAudioTrack::configureResampler(int sampleRate, int channels) {
    // An unchanged input format keeps the existing resampler, along with the samples it is holding
    // between pieces.
    if (swr_ && sampleRate == swrInRate_ && channels == swrInChannels_) return {};
    if (swr_) {
        // What the old resampler still holds belongs before the new sound.
        if (auto err = resampleInto(nullptr, 0); !err.empty()) return err;
    }
    AVChannelLayout in{};
    av_channel_layout_default(&in, channels);
    SwrContext* swr = nullptr;
    // Output is the track's layout, planar float and track rate; input is the default layout for
    // `channels`, interleaved S16 and the piece's rate.
    int rc = swr_alloc_set_opts2(&swr, &codec_->ch_layout, AV_SAMPLE_FMT_FLTP, sampleRate_, &in, AV_SAMPLE_FMT_S16,
                                 sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    swr_.reset(swr);
    if (rc < 0) return ff::errorText("sound resampler", rc);
    rc = swr_init(swr_.get());
    if (rc < 0) return ff::errorText("sound resampler", rc);
    swrInRate_ = sampleRate;
    swrInChannels_ = channels;
    return {};
}

std::string MovieAudioTrack::resampleInto(const std::int16_t* samples, int frames) {
    // An upper bound on the output for `frames` of input plus whatever the resampler is buffering;
    // with 0 frames it covers only the buffered samples.
    const int room = swr_get_out_samples(swr_.get(), frames);
    if (room < 0) return ff::errorText("resampling sound", room);
    if (room == 0) return {};
    planes_.resize(static_cast<std::size_t>(channels_));
    std::vector<std::uint8_t*> out;
    for (auto& plane : planes_) {
        plane.resize(static_cast<std::size_t>(room));
        out.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));
    }
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
    // A null input makes swr_convert drain what it is buffering.
    const int got = swr_convert(swr_.get(), out.data(), room, samples ? in : nullptr, frames);
    if (got < 0) return ff::errorText("resampling sound", got);
    // Only `got` samples are queued, which may be fewer than `room`.
    if (got > 0 && av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(out.data()), got) < got)
        return "out of memory";
    return {};
}

void MovieAudioTrack::pushSilence(std::int64_t frames) {
    planes_.resize(static_cast<std::size_t>(channels_));
    std::vector<void*> out;
    // Silence is written in chunks of at most one second: 2.5 s at 48000 Hz writes 48000, 48000
    // and then 24000 frames.
    const std::int64_t chunk = std::min<std::int64_t>(frames, sampleRate_);
    for (auto& plane : planes_) {
        plane.assign(static_cast<std::size_t>(chunk), 0.0f);
        out.push_back(plane.data());
    }
    for (std::int64_t left = frames; left > 0; left -= chunk)
        av_audio_fifo_write(fifo_.get(), out.data(), static_cast<int>(std::min(left, chunk)));
}

std::string MovieAudioTrack::add(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels,
                                 core::Nanos offset, AVFormatContext* muxer) {
    // Invalid pieces are ignored silently instead of being reported as errors.
    if (!codec_ || !samples || frames == 0 || sampleRate <= 0 || channels < 1 || channels > 8) return {};
    if (!started_) {
        if (offset < 0) {
            // The sound began before time zero, so the frames ahead of zero are dropped at the
            // piece's own rate: -0.25 s at 44100 Hz drops 11025 frames. A piece that lies entirely
            // before zero leaves started_ false, so the next piece decides the start.
            const auto cut = static_cast<std::size_t>(std::llround(core::nanosToSeconds(-offset) * sampleRate));
            if (cut >= frames) return {};
            // Moves forward by frames times channels because the samples are interleaved.
            samples += cut * static_cast<std::size_t>(channels);
            frames -= cut;
        } else {
            // The leading silence is counted at the track's rate, not the piece's, and is capped
            // at 10 s.
            const double lead = std::min(core::nanosToSeconds(offset), kMaxLeadingSilenceSeconds);
            pushSilence(std::llround(lead * sampleRate_));
        }
        started_ = true;
    }
    if (auto err = configureResampler(sampleRate, channels); !err.empty()) return err;
    if (auto err = resampleInto(samples, static_cast<int>(frames)); !err.empty()) return err;
    return encodeQueued(false, muxer);
}

std::string MovieAudioTrack::encodeQueued(bool flushPartial, AVFormatContext* muxer) {
    const int frameSize = codec_->frame_size;
    for (;;) {
        const int queued = av_audio_fifo_size(fifo_.get());
        // Without flushPartial, a remainder shorter than a frame waits for more sound.
        if (queued == 0 || (queued < frameSize && !flushPartial)) return {};
        // The encoder may still hold the frame's buffer from the previous send.
        int rc = av_frame_make_writable(frame_.get());
        if (rc < 0) return ff::errorText("sound frame", rc);
        const int take = std::min(queued, frameSize);
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), take);
        int samples = take;
        if (take < frameSize) {
            // A short last frame goes out as it is when the encoder accepts one; otherwise it is
            // zero-padded and pts advances by a full frame.
            if (codec_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) {
                frame_->nb_samples = take;
            } else {
                for (int c = 0; c < channels_; ++c)
                    std::fill_n(reinterpret_cast<float*>(frame_->data[c]) + take, frameSize - take, 0.0f);
                samples = frameSize;
            }
        }
        frame_->pts = nextPts_;
        nextPts_ += samples;
        // Counts real samples only, never the padding.
        samplesWritten_ += static_cast<std::uint64_t>(take);
        auto err = ff::encodeAndWrite(codec_.get(), frame_.get(), muxer, stream_, packet_.get());
        frame_->nb_samples = frameSize;
        if (!err.empty()) return err;
    }
}

std::string MovieAudioTrack::finish(double videoSeconds, AVFormatContext* muxer) {
    if (!codec_) return {};
    // For example, 3 s of video at 48000 Hz adds 144000 frames of silence.
    if (!started_ && videoSeconds > 0) {
        pushSilence(std::llround(videoSeconds * sampleRate_));
        started_ = true;
    }
    if (swr_) {
        if (auto err = resampleInto(nullptr, 0); !err.empty()) return err;
    }
    if (auto err = encodeQueued(true, muxer); !err.empty()) return err;
    // A null frame tells the encoder to emit the packets it is still holding.
    return ff::encodeAndWrite(codec_.get(), nullptr, muxer, stream_, packet_.get());
}

}  // namespace media
