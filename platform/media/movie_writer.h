#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/media/encoder_choice.h"
#include "platform/media/image.h"
#include "platform/media/movie_location.h"

namespace media {

struct MovieSettings {
    int width = 1920;  // even; frames of another size are scaled to it
    int height = 1080;
    int frameRate = 30;
    // Clockwise turn a player applies for display: 0, 90, 180 or 270.
    int rotationDegrees = 0;
    std::optional<MovieLocation> location;
    // When the recording started: the movie's and its tracks' creation time (whole seconds, UTC),
    // in the header of the movie and of its fragments. None leaves the file undated.
    std::optional<std::chrono::system_clock::time_point> creationTime;
    bool audio = true;  // false: the movie has no sound track
    int audioSampleRate = 48000;
    int audioChannels = 1;
    // The software encoder's settings; softwareEncoderFor() has those measured for each size and rate.
    SoftwareEncoderSettings software;
    // A VAAPI render node ("/dev/dri/renderD128") to encode on; empty for software only. When the
    // device or its H.264 encoder cannot be opened the movie is encoded in software.
    std::string hardwareDevice;
    // Frames waiting for the encoder; a frame that finds the queue full is dropped.
    std::size_t queueCapacity = 8;
    // Wait for room instead of dropping: for virtual-time runs, where waiting costs nothing.
    bool waitWhenFull = false;
    // Runs on the encoder thread before each video frame is encoded (tests hold it to play a slow encoder).
    std::function<void()> beforeEachFrame;
};

struct MovieResult {
    bool complete = false;  // the file was finished and is a playable movie
    // The file plays: finished, or ended early with at least one whole fragment in it.
    bool playable = false;
    std::string error;      // empty when nothing went wrong
    std::uint64_t framesWritten = 0;
    std::uint64_t framesDropped = 0;
    std::uint64_t audioSamplesWritten = 0;  // per channel, at the movie's sample rate
    double durationSeconds = 0;            // of the video track; of what was kept when not complete
    // The encoder that made the movie and its settings, for the recording's log.
    std::string encoder;
};

// Writes one H.264/AAC QuickTime movie. Encoding runs on a thread of its own behind a queue,
// bounded for frames and not for sound, so appending never waits for the encoder (unless
// waitWhenFull).
//
// Time zero of the movie is the first video frame's timestamp; sound from before it is cut.
class MovieWriter {
public:
    struct Events {
        // The file is open and the header written (error empty), or it could not be (error set).
        std::function<void(const std::string& error)> opened;
        // Once per writer, after finish() or after a failure that ended the movie early.
        std::function<void(const MovieResult&)> finished;
    };

    explicit MovieWriter(MovieSettings settings);
    // Finishes the movie if that was not asked for, and waits for the encoder thread.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Starts the encoder thread, which opens `path`. Events arrive on the encoder thread.
    void start(std::string path, Events events);

    // Queue a frame; false when it was dropped (queue full) or the writer no longer takes frames.
    // The writer keeps a reference to the pixels until encoded: do not write into them meanwhile.
    bool appendVideo(const Image& frame, core::Nanos timestamp);
    // Interleaved signed 16-bit sound, `frames` samples per channel, `timestamp` when the first was
    // heard. Ignored without a sound track; otherwise kept until encoded, however long that takes.
    bool appendAudio(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels,
                     core::Nanos timestamp);

    // Asks for the end: the queue is encoded, the encoders flushed and the file closed.
    void finish();
    // finish() and wait for the result.
    MovieResult finishAndWait();

    std::uint64_t framesDropped() const;
    // Between start() and the end, whether asked for or forced by a failed write.
    bool takesFrames() const;
    const MovieSettings& settings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
