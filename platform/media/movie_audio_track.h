#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/media/movie_ffmpeg.h"

namespace media {

// The sound track of a movie: 16-bit input of any rate and channel count, resampled to the
// track's format and encoded as AAC. Used from the encoder thread only.
class MovieAudioTrack {
public:
    MovieAudioTrack(int sampleRate, int channels);

    // Adds the track's stream to `muxer`, before its header is written.
    std::string addStream(AVFormatContext* muxer);
    // `offset`: when the first sample sounds, counted from the movie's time zero. The first piece
    // that reaches time zero sets the track's start: earlier sound is cut, a late start is
    // preceded by silence. Later pieces follow on without gaps.
    std::string add(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels,
                    core::Nanos offset, AVFormatContext* muxer);
    // Encodes what is left and flushes. A track that never got sound is filled with silence for
    // `videoSeconds`, so the movie does not carry an empty track.
    std::string finish(double videoSeconds, AVFormatContext* muxer);

    std::uint64_t samplesWritten() const { return samplesWritten_; }

private:
    std::string configureResampler(int sampleRate, int channels);
    std::string resampleInto(const std::int16_t* samples, int frames);
    void pushSilence(std::int64_t frames);
    std::string encodeQueued(bool flushPartial, AVFormatContext* muxer);

    int sampleRate_;
    int channels_;
    ff::CodecContextPtr codec_;
    AVStream* stream_ = nullptr;
    ff::SwrPtr swr_;
    int swrInRate_ = 0;
    int swrInChannels_ = 0;
    ff::FifoPtr fifo_;
    ff::FramePtr frame_;
    ff::PacketPtr packet_;
    std::vector<std::vector<float>> planes_;
    bool started_ = false;
    std::int64_t nextPts_ = 0;
    std::uint64_t samplesWritten_ = 0;
};

}  // namespace media
