/*
 * Runs one capture session: up to one video and one audio input, feeding outputs and preview sinks
 * on the main loop. All configuration lives in a shared State behind a recursive mutex, so locked
 * methods can call each other. Each start or stop bumps a generation counter, and every device,
 * audio or loop callback carries the generation it was made for. A callback that finds a different
 * generation does nothing, so work from an old run never reaches outputs. Callbacks hold only weak
 * pointers to the State, so tasks still queued after the session is destroyed do nothing.
 */
#include "platform/capture/session.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/core/start_trace.h"

namespace capture {

// Kept behind a shared_ptr so that device callbacks and posted loop tasks can hold weak pointers
// to it and find out whether the session still exists.
struct Session::State {
    State(core::RunLoop& l, core::NotificationCenter& c) : loop(l), center(c) {}

    core::RunLoop& loop;
    core::NotificationCenter& center;
    const Session* owner = nullptr;

    // Recursive because locked methods call other locking methods: addInput holds the lock while
    // it calls beginConfiguration and commitConfiguration.
    mutable std::recursive_mutex mutex;  // configuration, shared with the session queue
    SessionPreset preset = SessionPreset::High;
    std::shared_ptr<DeviceInput> videoInput;
    std::shared_ptr<DeviceInput> audioInput;
    std::vector<std::shared_ptr<Output>> outputs;
    std::map<std::uint64_t, std::shared_ptr<std::function<void(const VideoFrame&)>>> previews;
    std::uint64_t nextPreviewId = 1;
    StabilizationMode stabilization = StabilizationMode::Off;
    int configurationDepth = 0;

    // What is streaming now.
    bool running = false;
    std::shared_ptr<Device> streamingDevice;
    std::shared_ptr<AudioSource> streamingAudio;

    // Bumped by every start and stop, and by a stream error. Read without the lock by callbacks on
    // device and audio threads.
    std::atomic<std::uint64_t> generation{0};
    // True from the moment a frame is posted to the loop until that loop task begins. While it is
    // set, new frames are counted as dropped instead of queued.
    std::atomic<bool> frameInFlight{false};
    std::atomic<std::uint64_t> dropped{0};

    void postEvent(const char* name, Error error = {}) {
        center.post(name, SessionEvent{owner, std::move(error)});
    }

    // The outputs while run `gen` is still the one streaming; nothing once it was stopped or
    // replaced. The lock is held only for the copy, so outputs may call back into the session.
    std::optional<std::vector<std::shared_ptr<Output>>> outputsOfRun(std::uint64_t gen) {
        std::lock_guard l(mutex);
        if (!running || generation.load() != gen) return std::nullopt;
        return outputs;
    }
};

namespace {

// Compares by cross-multiplying in long, with no division or floating point. For 1920x1080 against
// 16:9: 1920*9 = 17280 = 1080*16, so it fits.
bool isAspect(const Format& f, int w, int h) { return static_cast<long>(f.width) * h == static_cast<long>(f.height) * w; }

// Only bi-planar 4:2:0 formats count. InputPriority always yields nothing, and so does an empty
// list. Example for High with 1280x720, 1920x1080 and 3840x2160 in that order: 3840 is too wide,
// so 1920x1080 is the last fit and is chosen.
std::optional<Format> formatForPreset(const std::vector<Format>& formats, SessionPreset preset) {
    std::optional<Format> best;
    for (const auto& f : formats) {
        if (!f.isBiPlanar420()) continue;
        bool fits = false;
        switch (preset) {
            case SessionPreset::InputPriority: return std::nullopt;
            case SessionPreset::High: fits = isAspect(f, 16, 9) && f.width <= 1920; break;
            case SessionPreset::Photo: fits = isAspect(f, 4, 3); break;
            case SessionPreset::Hd1920x1080: fits = f.width == 1920 && f.height == 1080; break;
            case SessionPreset::Hd1280x720: fits = f.width == 1280 && f.height == 720; break;
            case SessionPreset::Vga640x480: fits = f.width == 640 && f.height == 480; break;
        }
        // Formats come smallest first: the last fitting one is the widest and fastest.
        if (fits) best = f;
    }
    return best;
}

}  // namespace

Session::Session(core::RunLoop& mainLoop, core::NotificationCenter& center)
    : state_(std::make_shared<State>(mainLoop, center)) {
    // Recorded so that notifications name this session as their sender.
    state_->owner = this;
}

Session::~Session() { stopRunning(); }

// With no video input, every preset is accepted. It is applied later, when an input arrives and
// the configuration is committed.
bool Session::canSetSessionPreset(SessionPreset preset) const {
    std::lock_guard lock(state_->mutex);
    if (preset == SessionPreset::InputPriority || !state_->videoInput) return true;
    return formatForPreset(state_->videoInput->device()->formats(), preset).has_value();
}

bool Session::setSessionPreset(SessionPreset preset) {
    // Checked before taking the lock; the recursive mutex would allow either order.
    if (!canSetSessionPreset(preset)) return false;
    std::lock_guard lock(state_->mutex);
    state_->preset = preset;
    // Inside a begin/commit pair, only the preset is stored; commitConfiguration applies it.
    if (state_->configurationDepth == 0) applyPresetLocked();
    return true;
}

SessionPreset Session::sessionPreset() const {
    std::lock_guard lock(state_->mutex);
    return state_->preset;
}

// Caller holds the mutex. Leaves the device untouched if no format fits or the right one is
// already active. If the device refuses the configuration lock, the preset stays stored but the
// format is not changed.
void Session::applyPresetLocked() {
    if (!state_->videoInput) return;
    const auto& device = state_->videoInput->device();
    const auto format = formatForPreset(device->formats(), state_->preset);
    if (!format || device->activeFormat() == *format) return;
    if (device->lockForConfiguration()) {
        device->setActiveFormat(*format);
        device->unlockForConfiguration();
    }
}

void Session::beginConfiguration() {
    std::lock_guard lock(state_->mutex);
    ++state_->configurationDepth;
}

// An unmatched commit at depth 0 is ignored. Only the outermost commit of nested pairs applies the
// changes.
void Session::commitConfiguration() {
    std::lock_guard lock(state_->mutex);
    if (state_->configurationDepth == 0) return;
    if (--state_->configurationDepth > 0) return;
    applyPresetLocked();
    if (!state_->running) return;
    // A running session follows its new inputs at once.
    const auto wantedVideo = state_->videoInput ? state_->videoInput->device() : nullptr;
    const auto wantedAudio = state_->audioInput ? state_->audioInput->audioSource() : nullptr;
    // The stream is restarted only when the wanted video device or audio source differs from the
    // one streaming. A preset change alone does not restart it.
    if (wantedVideo != state_->streamingDevice || wantedAudio != state_->streamingAudio) {
        stopStreamLocked();
        startStreamLocked();
    }
}

bool Session::canAddInput(const std::shared_ptr<DeviceInput>& input) const {
    if (!input) return false;
    std::lock_guard lock(state_->mutex);
    // Any input that is not video is treated as audio. Each kind has a single slot, and a second
    // input of the same kind is refused.
    return input->mediaType() == MediaType::Video ? !state_->videoInput : !state_->audioInput;
}

bool Session::addInput(const std::shared_ptr<DeviceInput>& input) {
    if (!canAddInput(input)) return false;
    std::lock_guard lock(state_->mutex);
    (input->mediaType() == MediaType::Video ? state_->videoInput : state_->audioInput) = input;
    // Outside a configuration block, a change takes effect at once through an immediate
    // begin/commit pair. That pair can restart a running stream.
    if (state_->configurationDepth == 0) {
        beginConfiguration();
        commitConfiguration();
    }
    return true;
}

void Session::removeInput(const std::shared_ptr<DeviceInput>& input) {
    if (!input) return;
    std::lock_guard lock(state_->mutex);
    // Only an input that is in a slot is cleared, so removing one that was never added only runs
    // the commit.
    if (state_->videoInput == input) state_->videoInput.reset();
    if (state_->audioInput == input) state_->audioInput.reset();
    if (state_->configurationDepth == 0) {
        beginConfiguration();
        commitConfiguration();
    }
}

std::vector<std::shared_ptr<DeviceInput>> Session::inputs() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<DeviceInput>> v;
    if (state_->videoInput) v.push_back(state_->videoInput);
    if (state_->audioInput) v.push_back(state_->audioInput);
    return v;
}

std::shared_ptr<Device> Session::videoDevice() const {
    std::lock_guard lock(state_->mutex);
    return state_->videoInput ? state_->videoInput->device() : nullptr;
}

bool Session::canAddOutput(const std::shared_ptr<Output>& output) const {
    if (!output) return false;
    std::lock_guard lock(state_->mutex);
    // Null and duplicate outputs are refused.
    return std::find(state_->outputs.begin(), state_->outputs.end(), output) == state_->outputs.end();
}

bool Session::addOutput(const std::shared_ptr<Output>& output) {
    if (!canAddOutput(output)) return false;
    std::lock_guard lock(state_->mutex);
    state_->outputs.push_back(output);
    return true;
}

void Session::removeOutput(const std::shared_ptr<Output>& output) {
    std::lock_guard lock(state_->mutex);
    auto& v = state_->outputs;
    // Removing an output that is not present does nothing.
    v.erase(std::remove(v.begin(), v.end(), output), v.end());
}

std::vector<std::shared_ptr<Output>> Session::outputs() const {
    std::lock_guard lock(state_->mutex);
    return state_->outputs;
}

void Session::setPreferredVideoStabilizationMode(StabilizationMode mode) {
    std::lock_guard lock(state_->mutex);
    state_->stabilization = mode;
}

StabilizationMode Session::preferredVideoStabilizationMode() const {
    std::lock_guard lock(state_->mutex);
    return state_->stabilization;
}

StabilizationMode Session::activeVideoStabilizationMode() const {
    std::lock_guard lock(state_->mutex);
    // The preferred mode is only reported as active when the video input's current format supports
    // stabilisation.
    if (!state_->videoInput || !state_->videoInput->device()->activeFormat().videoStabilizationSupported)
        return StabilizationMode::Off;
    return state_->stabilization;
}

void Session::startRunning() {
    std::lock_guard lock(state_->mutex);
    // A second start while running does nothing.
    if (state_->running) return;
    startStreamLocked();
}

void Session::stopRunning() {
    std::lock_guard lock(state_->mutex);
    if (!state_->running) return;
    stopStreamLocked();
    // The stop notifications go out later on the main loop, so this call can come from another
    // queue without waiting. If the State is gone by then, no notification is sent.
    std::weak_ptr<State> weak = state_;
    state_->loop.post([weak] {
        auto s = weak.lock();
        if (!s) return;
        // Iterates a copy, so an output that changes the list during sessionDidStop does not
        // disturb the loop.
        for (const auto& o : std::vector(s->outputs)) o->sessionDidStop();
        s->postEvent(kSessionDidStopRunning);
    });
}

bool Session::isRunning() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

// Atomic, so it is read without the lock.
std::uint64_t Session::droppedFrameCount() const { return state_->dropped.load(); }

core::ObserverToken Session::addPreviewSink(std::function<void(const VideoFrame&)> sink) {
    std::lock_guard lock(state_->mutex);
    const std::uint64_t id = state_->nextPreviewId++;
    // Wrapped in a shared_ptr so that frame delivery can copy the pointers under the lock and call
    // the sinks after releasing it. Ids start at 1 and are never reused.
    state_->previews[id] = std::make_shared<std::function<void(const VideoFrame&)>>(std::move(sink));
    std::weak_ptr<State> weak = state_;
    // The token removes its sink by id when released. It holds only a weak pointer, so a token
    // that outlives the session does nothing.
    return core::ObserverToken([weak, id] {
        if (auto s = weak.lock()) {
            std::lock_guard l(s->mutex);
            s->previews.erase(id);
        }
    });
}

// Caller holds the mutex. The new generation makes callbacks from any earlier run ignore
// themselves. It also resets frameInFlight, in case a frame from the previous run was still
// queued.
void Session::startStreamLocked() {
    State& s = *state_;
    const std::uint64_t gen = ++s.generation;
    s.frameInFlight = false;
    std::weak_ptr<State> weak = state_;

    if (s.videoInput) {
        const auto device = s.videoInput->device();
        StreamHandler handler;
        // Lets the device skip producing a frame while one is still waiting for the loop.
        handler.wantsFrame = [weak] {
            auto st = weak.lock();
            return st && !st->frameInFlight.load();
        };
        handler.onFrame = [weak, gen](VideoFrame frame) {
            auto st = weak.lock();
            if (!st || st->generation.load() != gen) return;
            // exchange sets the flag and reports whether it was already set. So the first frame
            // after a delivery is posted, and any frame arriving before the loop runs it is
            // dropped. Empty frames are dropped as well.
            if (frame.image.empty() || st->frameInFlight.exchange(true)) {
                ++st->dropped;
                return;
            }
            st->loop.post([weak, gen, frame = std::move(frame)] {
                auto s2 = weak.lock();
                if (!s2) return;
                // Cleared before the generation check, so a stale task still lets later frames
                // through.
                s2->frameInFlight = false;
                std::vector<std::shared_ptr<Output>> outs;
                std::vector<std::shared_ptr<std::function<void(const VideoFrame&)>>> previews;
                {
                    std::lock_guard l(s2->mutex);
                    if (!s2->running || s2->generation.load() != gen) return;
                    outs = s2->outputs;
                    for (const auto& [id, p] : s2->previews) previews.push_back(p);
                }
                core::markStartStep("camera frame delivered");
                // Sinks and outputs are called outside the lock, so they may call back into the
                // session.
                for (const auto& p : previews) (*p)(frame);
                for (const auto& o : outs) o->sessionDidDeliverVideo(frame);
            });
        };
        handler.onError = [weak, gen](Error error) {
            auto st = weak.lock();
            if (!st) return;
            // Errors come from the device's thread. Handling them on the loop under the generation
            // check ignores an error from a run that has already been stopped or replaced.
            st->loop.post([weak, gen, error] {
                auto s2 = weak.lock();
                if (!s2) return;
                std::vector<std::shared_ptr<Output>> outs;
                {
                    std::lock_guard l(s2->mutex);
                    if (!s2->running || s2->generation.load() != gen) return;
                    // The stream is dead: stop as the platform would, then say why.
                    s2->running = false;
                    ++s2->generation;
                    if (s2->streamingDevice) s2->streamingDevice->stopStreaming();
                    if (s2->streamingAudio) s2->streamingAudio->stop();
                    s2->streamingDevice.reset();
                    s2->streamingAudio.reset();
                    outs = s2->outputs;
                }
                // Outputs and observers hear the runtime error first, then sessionDidStop, then
                // the stop notification.
                s2->postEvent(kSessionRuntimeError, error);
                for (const auto& o : outs) o->sessionDidStop();
                s2->postEvent(kSessionDidStopRunning);
            });
        };
        // If the camera will not start, the error is posted and nothing is left streaming. running
        // stays false and the audio input is not started. The generation has already been bumped,
        // though.
        if (Error e = device->startStreaming(std::move(handler))) {
            s.loop.post([weak, e] {
                if (auto s2 = weak.lock()) s2->postEvent(kSessionRuntimeError, e);
            });
            return;
        }
        // Recorded only after a successful start, so stopping never stops a device that did not
        // start.
        s.streamingDevice = device;
    }

    if (s.audioInput) {
        const auto source = s.audioInput->audioSource();
        const bool started = source->start([weak, gen](AudioBuffer buffer) {
            auto st = weak.lock();
            if (!st || st->generation.load() != gen) return;
            // Audio arrives on the source's thread and is handed to outputs on the main loop.
            // outputsOfRun drops it if this run has ended by then.
            st->loop.post([weak, gen, buffer = std::move(buffer)] {
                auto s2 = weak.lock();
                if (!s2) return;
                const auto outs = s2->outputsOfRun(gen);
                if (!outs) return;
                for (const auto& o : *outs) o->sessionDidDeliverAudio(buffer);
            });
        });
        // A microphone that will not start leaves the session running without sound.
        if (started) s.streamingAudio = source;
    }

    // Set even when there is no input at all, so a session with no inputs still counts as running.
    s.running = true;
    s.loop.post([weak, gen] {
        auto s2 = weak.lock();
        if (!s2) return;
        // If the session stopped before this task ran, no start notification is sent. Listeners
        // then see only the stop notification.
        const auto outs = s2->outputsOfRun(gen);
        if (!outs) return;
        core::markStartStep("capture started");
        for (const auto& o : *outs) o->sessionDidStart();
        s2->postEvent(kSessionDidStartRunning);
    });
}

// Caller holds the mutex. running and the generation change before the devices stop, so callbacks
// that race with the stop already see the run as ended.
void Session::stopStreamLocked() {
    State& s = *state_;
    s.running = false;
    ++s.generation;
    if (s.streamingDevice) s.streamingDevice->stopStreaming();
    if (s.streamingAudio) s.streamingAudio->stop();
    s.streamingDevice.reset();
    s.streamingAudio.reset();
}

}  // namespace capture
