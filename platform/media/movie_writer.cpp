/*
 * Turns appended frames and sound into a movie on a thread of its own. appendVideo and appendAudio
 * wrap their input in an Item and push it onto one queue under one mutex, and run() on the encoder
 * thread pops items in append order and hands each to a MovieEncoder. workReady wakes the encoder,
 * roomReady wakes a producer waiting for frame room, and done wakes finishAndWait. Items are taken
 * only between start() and finish() or a failed write; after finish(), run() encodes what is left,
 * closes the file through end() and publishes the result.
 */
#include "platform/media/movie_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/movie_encoder.h"
#include "platform/media/movie_probe.h"

namespace media {

namespace {
// One queued piece: a frame when isVideo, otherwise interleaved samples with their rate and
// channel count. One queue for both keeps them in append order.
struct Item {
    bool isVideo = true;
    Image image;
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
    int channels = 0;
    core::Nanos timestamp = 0;
};
}  // namespace

struct MovieWriter::Impl {
    MovieSettings settings;
    Events events;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable roomReady;
    std::condition_variable done;
    std::deque<Item> queue;
    // Counts the video items in queue. The capacity applies to this count, so queued sound never
    // takes frame room.
    std::size_t videoQueued = 0;
    bool accepting = false;  // between start() and the end (asked for or forced by a failure)
    bool finishAsked = false;
    bool finished = false;
    // Frames refused because the queue was full, not those refused after the end.
    std::uint64_t dropped = 0;
    MovieResult result;

    bool push(Item item);
    void run(const std::string& path);
    MovieResult end(MovieEncoder& encoder, const std::string& path, std::string error);
};

MovieWriter::MovieWriter(MovieSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    // A capacity of zero would refuse every frame, or with waitWhenFull wait forever, so it is
    // raised to one.
    if (impl_->settings.queueCapacity == 0) impl_->settings.queueCapacity = 1;
}

MovieWriter::~MovieWriter() {
    // finish() lets run() leave its wait so the join can return; joining here also keeps impl_
    // alive while the thread still uses it.
    finish();
    if (impl_->thread.joinable()) impl_->thread.join();
}

const MovieSettings& MovieWriter::settings() const { return impl_->settings; }

void MovieWriter::start(std::string path, Events events) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->thread.joinable() || impl_->finishAsked) return;
        impl_->events = std::move(events);
        impl_->accepting = true;
    }
    impl_->thread = std::thread([impl = impl_.get(), path = std::move(path)] { impl->run(path); });
}

bool MovieWriter::Impl::push(Item item) {
    std::unique_lock lock(mutex);
    if (!accepting) return false;
    if (item.isVideo) {
        // With waitWhenFull a frame waits until the encoder takes a frame or the end comes;
        // otherwise a full queue drops it below.
        if (settings.waitWhenFull)
            roomReady.wait(lock, [&] { return !accepting || videoQueued < settings.queueCapacity; });
        // Woken by the end rather than by room: the frame is refused, not counted as dropped.
        if (!accepting) return false;
        if (videoQueued >= settings.queueCapacity) {
            ++dropped;
            return false;
        }
        ++videoQueued;
    }
    // Sound is never dropped: the track has no way to mark a gap, so a lost piece would make all
    // later sound early. It is small (96 KB a second of mono) beside the frames the queue holds.
    queue.push_back(std::move(item));
    lock.unlock();
    workReady.notify_one();
    return true;
}

bool MovieWriter::appendVideo(const Image& frame, core::Nanos timestamp) {
    if (frame.empty()) return false;
    Item item;
    item.image = frame;
    item.timestamp = timestamp;
    return impl_->push(std::move(item));
}

bool MovieWriter::appendAudio(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels,
                              core::Nanos timestamp) {
    if (!impl_->settings.audio || !samples || frames == 0 || sampleRate <= 0 || channels < 1) return false;
    Item item;
    item.isVideo = false;
    // Copies frames × channels values, e.g. 480 stereo frames are 960 samples, so the caller may
    // reuse its buffer once this returns.
    item.samples.assign(samples, samples + frames * static_cast<std::size_t>(channels));
    item.sampleRate = sampleRate;
    item.channels = channels;
    item.timestamp = timestamp;
    return impl_->push(std::move(item));
}

void MovieWriter::finish() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->finishAsked = true;
        // New appends fail from here on; the notifications wake the encoder to drain the queue,
        // and any producer waiting for room, which then returns false.
        impl_->accepting = false;
    }
    impl_->workReady.notify_all();
    impl_->roomReady.notify_all();
}

MovieResult MovieWriter::finishAndWait() {
    finish();
    std::unique_lock lock(impl_->mutex);
    // No thread was started, so no result will come and the default one is returned.
    if (!impl_->thread.joinable()) return impl_->result;
    impl_->done.wait(lock, [&] { return impl_->finished; });
    return impl_->result;
}

std::uint64_t MovieWriter::framesDropped() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dropped;
}

bool MovieWriter::takesFrames() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepting;
}

MovieResult MovieWriter::Impl::end(MovieEncoder& encoder, const std::string& path, std::string error) {
    {
        // Whatever is still queued will never be written.
        std::lock_guard lock(mutex);
        // After a failed write nothing reads the queue any more, so appends must fail, and
        // producers waiting for room are woken to see that.
        accepting = false;
        queue.clear();
        videoQueued = 0;
    }
    roomReady.notify_all();
    const std::string closeError = encoder.close();
    MovieResult r;
    r.complete = encoder.isComplete();
    r.error = error.empty() ? closeError : error;
    r.framesWritten = encoder.framesWritten();
    r.audioSamplesWritten = encoder.audioSamplesWritten();
    r.encoder = encoder.description();
    // An unfinished movie holds what its whole fragments hold, not all that was encoded.
    r.durationSeconds = r.complete ? encoder.videoDurationSeconds() : encoder.wasOpened() ? salvageMovie(path) : 0;
    r.playable = r.complete || r.durationSeconds > 0;
    std::lock_guard lock(mutex);
    r.framesDropped = dropped;
    return r;
}

void MovieWriter::Impl::run(const std::string& path) {
    MovieEncoder encoder(settings);
    std::string error = encoder.open(path);
    if (events.opened) events.opened(error);
    // Ends on the first encoding error, or when finish() was asked and the queue is empty.
    while (error.empty()) {
        Item item;
        {
            std::unique_lock lock(mutex);
            workReady.wait(lock, [&] { return !queue.empty() || finishAsked; });
            if (queue.empty()) break;
            item = std::move(queue.front());
            queue.pop_front();
            // Decremented under the same lock push() checks, then roomReady lets one waiting
            // producer in.
            if (item.isVideo) --videoQueued;
        }
        roomReady.notify_one();
        if (item.isVideo) {
            if (settings.beforeEachFrame) settings.beforeEachFrame();
            error = encoder.addVideo(item.image, item.timestamp);
        } else {
            // Frames per channel come from the flat vector: 960 values over 2 channels give 480.
            error = encoder.addAudio(item.samples.data(), item.samples.size() / static_cast<std::size_t>(item.channels),
                                     item.sampleRate, item.channels, item.timestamp);
        }
    }
    MovieResult r = end(encoder, path, error);
    // The finished event runs before the result is published, so finishAndWait returns only after
    // the event has run.
    if (events.finished) events.finished(r);
    {
        std::lock_guard lock(mutex);
        result = r;
        // Set under the lock so finishAndWait's wait cannot miss it.
        finished = true;
    }
    done.notify_all();
}

}  // namespace media
