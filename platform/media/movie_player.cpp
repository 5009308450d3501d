/*
 * Plays a movie by pairing a pull decoder with a repeating timer on the run loop. requestDecode
 * posts at most one pending task to the decoding queue; that task fills the shared picture deque
 * up to kFramesAhead and hands sound straight to the sink. tick, on the loop, takes the newest due
 * picture, reports it and asks for more decoding. The position is basePosition_ plus loop-clock
 * time since baseClock_, so play, pause and seek only move those two values. A seek bumps the
 * generation, so items decoded for the old place are dropped when the lock is taken back.
 */
#include "platform/media/movie_player.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace media {

namespace {

// Pictures decoded ahead of their time: about a quarter second at 30 fps.
constexpr std::size_t kFramesAhead = 8;

}  // namespace

// Shared with the tasks on the decoding queue; the reader is only touched there.
struct MoviePlayer::Shared {
    std::unique_ptr<MovieReader> reader;
    std::unique_ptr<MovieAudioSink> audio;
    std::mutex mutex;
    std::deque<VideoFrame> frames;
    // Set when the reader gives its end; with an empty deque it means nothing more will be shown.
    // A seek clears it.
    bool readerEnded = false;
    // Keeps requestDecode from posting a second task while one waits; the task clears it as it
    // starts, so a request made during its run posts another.
    bool decodeQueued = false;
    // Set by the destructor under the lock; the decode loop checks it before each read, so a task
    // running past the player stops after at most one more item.
    bool stopped = false;
    unsigned generation = 0;  // a seek starts a new one; older decodes are thrown away
    double seekTo = -1;       // a seek the decoding queue has still to make
};

MoviePlayer::MoviePlayer(std::unique_ptr<MovieReader> reader, core::RunLoop& loop,
                         std::shared_ptr<core::SerialQueue> decodeQueue, std::unique_ptr<MovieAudioSink> audio)
    : loop_(loop), decodeQueue_(std::move(decodeQueue)), shared_(std::make_shared<Shared>()) {
    // info_ is copied before the reader moves into Shared; the sink starts paused and decoding
    // starts at once, so the first pictures are ready before play.
    if (reader) info_ = reader->info();
    shared_->reader = std::move(reader);
    shared_->audio = std::move(audio);
    if (shared_->audio) shared_->audio->setPaused(true);
    requestDecode();
}

MoviePlayer::~MoviePlayer() {
    // The decode task keeps Shared alive through its own pointer, so only the flag and the sink's
    // queue are reset here.
    std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
    if (shared_->audio) shared_->audio->clear();
}

double MoviePlayer::currentTime() const {
    if (!playing_) return basePosition_;
    // Example: play from 2 s at loop clock 100 s; at clock 101.5 s this gives 3.5 s, capped at the
    // duration when one is known.
    const double position = basePosition_ + loop_.clock().nowSeconds() - baseClock_;
    return info_.duration > 0 ? std::min(info_.duration, position) : position;
}

void MoviePlayer::play() {
    if (playing_ || !shared_->reader) return;
    // At or past the end, play starts over from 0.
    if (basePosition_ >= info_.duration && info_.duration > 0) seek(0);
    playing_ = true;
    baseClock_ = loop_.clock().nowSeconds();
    if (shared_->audio) shared_->audio->setPaused(false);
    startTicking();
}

void MoviePlayer::pause() {
    if (!playing_) return;
    basePosition_ = currentTime();
    playing_ = false;
    if (shared_->audio) shared_->audio->setPaused(true);
    ticker_.invalidate();
}

void MoviePlayer::seek(double seconds) {
    const double target = std::clamp(seconds, 0.0, info_.duration);
    basePosition_ = target;
    baseClock_ = loop_.clock().nowSeconds();
    shownTime_ = -1;
    {
        std::lock_guard lock(shared_->mutex);
        // The seek itself is left to the decode task through seekTo, since the reader is only
        // touched on the decoding queue.
        ++shared_->generation;
        shared_->frames.clear();
        shared_->readerEnded = false;
        shared_->seekTo = target;
        if (shared_->audio) shared_->audio->clear();
    }
    requestDecode();
    // While paused, the picture at the new place still comes.
    startTicking();
}

void MoviePlayer::startTicking() {
    // Ticks at twice the frame rate: 30 fps gives about 16.7 ms, so timer spacing alone makes a
    // picture at most half a frame late; rates below 1 count as 1.
    const double interval = 0.5 / std::max(1.0, info_.frameRate);
    ticker_ = loop_.scheduleRepeating(interval, [this] { tick(); });
}

void MoviePlayer::requestDecode() {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->decodeQueued || shared_->stopped || !shared_->reader) return;
        shared_->decodeQueued = true;
    }
    // The task holds shared_, not this, so it can run after the player is destroyed.
    decodeQueue_->async([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        shared->decodeQueued = false;
        while (!shared->stopped && !shared->readerEnded && shared->frames.size() < kFramesAhead) {
            // Generation and seekTo are taken under the lock, then the lock is dropped around the
            // slow seek and decode so tick is never held up by them.
            const unsigned generation = shared->generation;
            const double seekTo = std::exchange(shared->seekTo, -1);
            lock.unlock();
            if (seekTo >= 0) shared->reader->seek(seekTo);
            MovieReader::Item item = shared->reader->next();
            lock.lock();
            // A seek came while decoding: the item belongs to the old place and is dropped, and
            // the next pass makes the new seek.
            if (generation != shared->generation) continue;
            if (item.atEnd()) {
                shared->readerEnded = true;
            } else if (item.video) {
                shared->frames.push_back(std::move(*item.video));
            } else if (item.audio && shared->audio) {
                shared->audio->queue(item.audio->samples);
            }
        }
    });
}

void MoviePlayer::tick() {
    const double position = currentTime();
    const double interval = 1.0 / std::max(1.0, info_.frameRate);
    std::optional<VideoFrame> due;
    bool finished = false;
    {
        std::lock_guard lock(shared_->mutex);
        auto& frames = shared_->frames;
        // The newest picture whose time has come; older ones it passes were too late to show.
        while (!frames.empty() && frames.front().time <= position + 1e-6) {
            due = std::move(frames.front());
            frames.pop_front();
        }
        finished = shared_->readerEnded && frames.empty();
    }
    if (due) {
        const double late = position - due->time;
        ++stats_.framesShown;
        // At 30 fps a picture shown 40 ms after its time counts as late; one shown 30 ms after
        // does not.
        if (late > interval + 1e-6) ++stats_.framesLate;
        stats_.worstLateness = std::max(stats_.worstLateness, late);
        shownTime_ = due->time;
        if (onFrame) onFrame(due->image, due->time);
    }
    requestDecode();
    if (!playing_) {
        // A paused player ticks only until the picture at its place is there.
        if (due || finished) ticker_.invalidate();
        return;
    }
    // Without a known duration the end is one frame interval after the last picture shown.
    const double end = info_.duration > 0 ? info_.duration : shownTime_ + interval;
    if (finished && position + 1e-6 >= end) {
        basePosition_ = position;
        playing_ = false;
        ticker_.invalidate();
        if (shared_->audio) shared_->audio->setPaused(true);
        // The handler may let go of this player.
        if (auto ended = onEnd) ended();
    }
}

}  // namespace media
