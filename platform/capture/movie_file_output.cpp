#include "platform/capture/movie_file_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/media/encoder_choice.h"
#include "platform/media/movie_writer.h"
#include "platform/media/vaapi_encoder.h"

namespace capture {

int recordingRotationDegrees(RecordingOrientation orientation) {
    switch (orientation) {
        case RecordingOrientation::Portrait: return 90;
        case RecordingOrientation::PortraitUpsideDown: return 270;
        case RecordingOrientation::LandscapeRight: return 0;
        case RecordingOrientation::LandscapeLeft: return 180;
    }
    return 0;
}

namespace {
// What the delegate messages need; shared with the encoder's callbacks so the messages go out
// even when the output itself is gone. Read and written on the loop's thread only.
struct Ticket {
    std::string path;
    std::weak_ptr<RecordingDelegate> delegate;
    std::optional<std::string> endReason;  // why it ended other than by stopRecording()
    std::string format;                    // "1920x1080 at 30 fps", for the log
};
}  // namespace

struct MovieFileOutput::Recording {
    std::shared_ptr<Ticket> ticket;
    std::unique_ptr<media::MovieWriter> writer;
    core::Activity opening;                 // until the start is known on the loop
    // From the stop, or from the first frame refused by a writer that ended itself (a failed
    // write), until the end is known on the loop: virtual time does not run on past a failure
    // whose news is still on its way.
    core::Activity ending;
    bool endingHeld = false;
    core::Nanos firstTimestamp = -1;
    core::Nanos lastTimestamp = -1;
};

struct MovieFileOutput::Shared {
    core::RunLoop* loop = nullptr;
    int frameRate = 30;
    bool recordsAudio = true;
    RecordingOrientation orientation = RecordingOrientation::Portrait;
    std::optional<media::MovieLocation> location;
    std::size_t queueCapacity = 8;
    int lastWidth = 0;
    int lastHeight = 0;

    std::shared_ptr<Recording> current;
    std::vector<std::shared_ptr<Recording>> ending;  // stopped, the encoder still finishing
    double lastDuration = 0;
    std::uint64_t lastDropped = 0;

    void post(core::Task task) { loop->post(std::move(task)); }
    core::Activity activity() { return loop->beginActivity(); }
    double durationOf(const Recording& r) const {
        if (r.firstTimestamp < 0) return 0;
        // The last frame lasts one frame period, as it does in the file.
        return core::nanosToSeconds(r.lastTimestamp - r.firstTimestamp) + 1.0 / frameRate;
    }
};

namespace {

void tellFinished(const std::weak_ptr<RecordingDelegate>& delegate, const std::string& path,
                  std::optional<RecordingError> error) {
    if (auto d = delegate.lock()) d->movieFileOutputDidFinishRecording(path, error);
}

// The writer's news, on the encoder thread, becomes delegate messages on the loop. The recording
// itself crosses only as a weak reference: the encoder thread must never end up owning (and so
// joining) its own writer.
void onOpened(const Ticket& ticket, const std::weak_ptr<MovieFileOutput::Recording>& weakRec, bool ok) {
    // A failed open is followed by the end, which lets the loop go on once it is delivered.
    if (!ok) return;
    if (auto d = ticket.delegate.lock()) d->movieFileOutputDidStartRecording(ticket.path);
    if (auto rec = weakRec.lock()) rec->opening.end();
}

void onFinished(const Ticket& ticket, const std::weak_ptr<MovieFileOutput::Shared>& weakShared,
                const std::weak_ptr<MovieFileOutput::Recording>& weakRec, const media::MovieResult& result) {
    // One line per recording: what encoded it and what was lost, so a slow machine shows.
    std::fprintf(stderr, "recorded %s, %s: %s; %llu frames written, %llu dropped\n", ticket.path.c_str(),
                 ticket.format.c_str(), result.encoder.c_str(), static_cast<unsigned long long>(result.framesWritten),
                 static_cast<unsigned long long>(result.framesDropped));
    std::optional<RecordingError> error;
    if (ticket.endReason)
        error = RecordingError{*ticket.endReason, result.playable, false};
    else if (!result.error.empty())
        error = RecordingError{result.error, result.playable, true};
    if (auto rec = weakRec.lock()) {
        if (auto shared = weakShared.lock()) {
            shared->lastDuration = result.durationSeconds;
            shared->lastDropped = result.framesDropped;
            if (shared->current == rec) shared->current.reset();
            std::erase(shared->ending, rec);
        }
        rec->opening.end();
        rec->ending.end();
    }
    tellFinished(ticket.delegate, ticket.path, error);
}

}  // namespace

MovieFileOutput::MovieFileOutput(core::RunLoop* loop) : shared_(std::make_shared<Shared>()) {
    shared_->loop = loop ? loop : core::RunLoop::main();
    if (!shared_->loop) {
        // Delegate messages need a loop; going on without one would lose them.
        std::fputs("MovieFileOutput: no run loop given and no main loop installed\n", stderr);
        std::abort();
    }
}

// The writers finish and join their threads as the recordings go; the delegates still hear of
// the end on the loop.
MovieFileOutput::~MovieFileOutput() { stopRecording(); }

void MovieFileOutput::setFrameRate(int fps) { shared_->frameRate = std::clamp(fps, 1, 240); }
int MovieFileOutput::frameRate() const { return shared_->frameRate; }
void MovieFileOutput::setRecordsAudio(bool on) { shared_->recordsAudio = on; }
bool MovieFileOutput::recordsAudio() const { return shared_->recordsAudio; }
void MovieFileOutput::setRecordingOrientation(RecordingOrientation o) { shared_->orientation = o; }
RecordingOrientation MovieFileOutput::recordingOrientation() const { return shared_->orientation; }
void MovieFileOutput::setRecordingLocation(std::optional<media::MovieLocation> l) { shared_->location = l; }
const std::optional<media::MovieLocation>& MovieFileOutput::recordingLocation() const { return shared_->location; }
void MovieFileOutput::setQueueCapacity(std::size_t frames) { shared_->queueCapacity = std::max<std::size_t>(1, frames); }

bool MovieFileOutput::isRecording() const { return shared_->current != nullptr; }

double MovieFileOutput::recordedDuration() const {
    return shared_->current ? shared_->durationOf(*shared_->current) : shared_->lastDuration;
}

std::uint64_t MovieFileOutput::droppedFrameCount() const {
    return shared_->current ? shared_->current->writer->framesDropped() : shared_->lastDropped;
}

void MovieFileOutput::startRecording(const std::string& path, std::weak_ptr<RecordingDelegate> delegate) {
    auto& s = *shared_;
    std::optional<std::string> refusal;
    if (s.current)
        refusal = "a recording is already running";
    else if (path.empty())
        refusal = "no file path";
    else if (s.lastWidth < 2 || s.lastHeight < 2)
        refusal = "no video: the session delivers no frames";
    if (refusal) {
        s.post([delegate, path, reason = *refusal] { tellFinished(delegate, path, RecordingError{reason, false}); });
        return;
    }

    media::MovieSettings settings;
    // The encoder needs even sides; a frame of odd size loses its last row or column.
    settings.width = s.lastWidth & ~1;
    settings.height = s.lastHeight & ~1;
    settings.frameRate = s.frameRate;
    settings.software = media::softwareEncoderFor(settings.width, settings.height, settings.frameRate);
    settings.hardwareDevice = media::firstRenderNode();
    settings.rotationDegrees = recordingRotationDegrees(s.orientation);
    settings.location = s.location;
    // The loop's clock, so a run on virtual time dates its movies as it dates its photos.
    settings.creationTime = s.loop->clock().wallNow();
    settings.audio = s.recordsAudio;
    settings.queueCapacity = s.queueCapacity;
    // In virtual time the loop can wait for the encoder at no cost, so no frame is lost there.
    settings.waitWhenFull = s.loop->clock().isManual();

    auto rec = std::make_shared<Recording>();
    rec->ticket = std::make_shared<Ticket>(Ticket{path, std::move(delegate), std::nullopt,
                                                  std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                                                      " at " + std::to_string(settings.frameRate) + " fps"});
    rec->writer = std::make_unique<media::MovieWriter>(settings);
    rec->opening = s.activity();
    s.current = rec;

    std::weak_ptr<Shared> weakShared = shared_;
    std::weak_ptr<Recording> weakRec = rec;
    core::RunLoop* loop = s.loop;
    media::MovieWriter::Events events;
    auto ticket = rec->ticket;
    events.opened = [loop, ticket, weakRec](const std::string& error) {
        auto task = [ticket, weakRec, ok = error.empty()] { onOpened(*ticket, weakRec, ok); };
        loop->post(std::move(task));
    };
    events.finished = [loop, ticket, weakShared, weakRec](const media::MovieResult& result) {
        auto task = [ticket, weakShared, weakRec, result] { onFinished(*ticket, weakShared, weakRec, result); };
        loop->post(std::move(task));
    };
    rec->writer->start(path, std::move(events));
}

void MovieFileOutput::endCurrent(std::optional<std::string> reason) {
    auto rec = std::move(shared_->current);
    if (!rec) return;
    shared_->lastDuration = shared_->durationOf(*rec);
    shared_->lastDropped = rec->writer->framesDropped();
    rec->ticket->endReason = std::move(reason);
    if (!rec->endingHeld) rec->ending = shared_->activity();
    rec->endingHeld = true;
    shared_->ending.push_back(rec);
    rec->writer->finish();
}

void MovieFileOutput::stopRecording() { endCurrent(std::nullopt); }

void MovieFileOutput::sessionDidStop() {
    if (shared_->current) endCurrent("the capture session stopped");
}

void MovieFileOutput::sessionDidDeliverVideo(const VideoFrame& frame) {
    if (frame.image.empty()) return;
    shared_->lastWidth = frame.image.width();
    shared_->lastHeight = frame.image.height();
    auto& rec = shared_->current;
    if (!rec) return;
    if (rec->writer->appendVideo(frame.image, frame.timestamp)) {
        if (rec->firstTimestamp < 0) rec->firstTimestamp = frame.timestamp;
        rec->lastTimestamp = std::max(rec->lastTimestamp, frame.timestamp);
    } else if (!rec->endingHeld && !rec->writer->takesFrames()) {
        rec->ending = shared_->activity();
        rec->endingHeld = true;
    }
}

void MovieFileOutput::sessionDidDeliverAudio(const AudioBuffer& buffer) {
    auto& rec = shared_->current;
    if (!rec || buffer.channels < 1) return;
    rec->writer->appendAudio(buffer.samples.data(), buffer.samples.size() / static_cast<std::size_t>(buffer.channels),
                             buffer.sampleRate, buffer.channels, buffer.timestamp);
}

}  // namespace capture
