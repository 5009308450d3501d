#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/image.h"
#include "platform/media/movie_audio_sink.h"
#include "platform/media/movie_reader.h"

namespace media {

// Plays a movie on the main loop's clock: pictures are decoded ahead on the decoding queue (a
// thread of its own in the window, the loop itself in headless runs and tests) and each is shown
// when its time has come; the sound goes to the sink as it is decoded.
class MoviePlayer {
public:
    MoviePlayer(std::unique_ptr<MovieReader> reader, core::RunLoop& loop,
                std::shared_ptr<core::SerialQueue> decodeQueue, std::unique_ptr<MovieAudioSink> audio = nullptr);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const MovieInfo& info() const { return info_; }
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    // Goes to `seconds` (clamped to the movie); the picture there is shown as soon as it is decoded.
    void seek(double seconds);
    // Seconds from the start of the movie.
    double currentTime() const;
    double duration() const { return info_.duration; }

    // A picture to show, with its time. Called on the main loop.
    std::function<void(const Image&, double time)> onFrame;
    // The movie played to its end. Called on the main loop, once per playing to the end.
    std::function<void()> onEnd;

    // How well pictures kept their times.
    struct Stats {
        int framesShown = 0;
        int framesLate = 0;            // shown more than one frame interval after their time
        double worstLateness = 0;      // seconds
    };
    Stats stats() const { return stats_; }

    struct Shared;

private:
    void tick();
    void requestDecode();
    void startTicking();

    core::RunLoop& loop_;
    std::shared_ptr<core::SerialQueue> decodeQueue_;
    std::shared_ptr<Shared> shared_;
    MovieInfo info_;
    bool playing_ = false;
    double basePosition_ = 0;     // position when play started or the last seek
    double baseClock_ = 0;        // loop clock at that moment
    double shownTime_ = -1;
    Stats stats_;
    core::Timer ticker_;
};

}  // namespace media
