/*
 * Connects to the PulseAudio server through libpulse's threaded main loop and drives the default
 * sink's volume for OutputVolume. connect() starts the library thread, then polls in 5 ms sleeps
 * with the lock released. It stops once the chain onState → readServer → onServerInfo → readSink →
 * onSinkInfo has read a level, the server reports no sink, the connection fails or time runs out.
 * After that, subscription events rerun the same chain. onSinkInfo turns each read into an output
 * event for a new sink name and a level event otherwise. The destructor drains pending requests
 * before stopping the thread and dropping the context.
 */
#include "platform/media/output_volume_pulse.h"

#include <pulse/pulseaudio.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

namespace media {

namespace {

// One connection to the server on libpulse's own thread. Every call into the library holds the
// thread's lock; the callbacks below run on that thread with the lock held.
class PulseVolume final : public OutputVolumeBackend {
public:
    explicit PulseVolume(ServerVolumeEvents events) : events_(std::move(events)) {}

    ~PulseVolume() override {
        // connect() failed before making the main loop, so there is nothing to undo.
        if (!mainloop_) return;
        // Draining needs the library thread still running; stopping it first would leave a last
        // setVolume unsent.
        drain();
        pa_threaded_mainloop_stop(mainloop_);
        if (context_) {
            // Our own disconnect is no loss of the server.
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(mainloop_);
    }

    bool connect(double timeoutSeconds, std::string& error) {
        mainloop_ = pa_threaded_mainloop_new();
        if (!mainloop_) return fail(error, "cannot make the audio server's main loop");
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "TarvoCameraHD");
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), "TarvoCameraHD", props);
        pa_proplist_free(props);
        if (!context_) return fail(error, "cannot make an audio server context");
        pa_context_set_state_callback(context_, &PulseVolume::onState, this);
        pa_context_set_subscribe_callback(context_, &PulseVolume::onEvent, this);
        // PA_CONTEXT_NOAUTOSPAWN starts no server when none runs; connect then fails or waits out
        // its timeout.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return fail(error, pa_strerror(pa_context_errno(context_)));
        }
        // The flags below are read only with the lock held; it is released just around each pause
        // so the callbacks can run.
        pa_threaded_mainloop_lock(mainloop_);
        if (pa_threaded_mainloop_start(mainloop_) < 0) {
            pa_threaded_mainloop_unlock(mainloop_);
            return fail(error, "cannot start the audio server's thread");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        // Ready means: connected, subscribed and the default sink's level read once.
        while (!failed_ && !(haveLevel_ || noSink_) && std::chrono::steady_clock::now() < deadline) {
            pa_threaded_mainloop_unlock(mainloop_);
            pause();
            pa_threaded_mainloop_lock(mainloop_);
        }
        // noSink_ ends the wait but without a level the connection is not ready.
        const bool ready = haveLevel_ && !failed_;
        // connected_ becomes true only here, so a failure during connect never reports a loss.
        connected_ = ready;
        const std::string why = failed_ ? pa_strerror(pa_context_errno(context_))
                                        : (noSink_ ? "the audio server has no output" : "no answer from an audio server");
        pa_threaded_mainloop_unlock(mainloop_);
        if (!ready) return fail(error, why);
        return true;
    }

    void setVolume(float volume) override {
        pa_threaded_mainloop_lock(mainloop_);
        // Before the sink and its channel count are read there is nothing to set, and the request
        // is dropped.
        if (!sinkName_.empty() && channels_ > 0) {
            pa_cvolume cv;
            // The same level on every channel, scaled to PA_VOLUME_NORM: 0.5 becomes half of it,
            // rounded to the nearest unit.
            pa_cvolume_set(&cv, channels_, static_cast<pa_volume_t>(std::lround(volume * PA_VOLUME_NORM)));
            // No completion callback: the level the server took comes back through the sink
            // subscription and onSinkInfo.
            if (pa_operation* op = pa_context_set_sink_volume_by_name(context_, sinkName_.c_str(), &cv, nullptr, nullptr)) {
                pa_operation_unref(op);
            }
        }
        pa_threaded_mainloop_unlock(mainloop_);
    }

    std::string name() const override {
        // serverName_ is written on the library thread, so it is copied under the lock.
        pa_threaded_mainloop_lock(mainloop_);
        const std::string server = serverName_;
        pa_threaded_mainloop_unlock(mainloop_);
        return "audio server (" + server + ")";
    }

private:
    // A level asked for just before the end (the person's own volume given back at quit) still
    // reaches the server.
    void drain() {
        if (!context_) return;
        pa_threaded_mainloop_lock(mainloop_);
        bool done = false;
        // Only a ready context can drain; pa_context_drain returns null when nothing is pending,
        // which skips the wait.
        pa_operation* op = pa_context_get_state(context_) != PA_CONTEXT_READY ? nullptr : pa_context_drain(context_, [](pa_context*, void* flag) { *static_cast<bool*>(flag) = true; }, &done);
        if (op) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            // At most 500 ms in 5 ms steps, so a server that does not answer holds up destruction
            // no longer than that.
            while (!done && pa_operation_get_state(op) == PA_OPERATION_RUNNING && std::chrono::steady_clock::now() < deadline) {
                pa_threaded_mainloop_unlock(mainloop_);
                pause();
                pa_threaded_mainloop_lock(mainloop_);
            }
            pa_operation_unref(op);
        }
        pa_threaded_mainloop_unlock(mainloop_);
    }

    static void pause() {
        struct timespec step{0, 5'000'000};
        nanosleep(&step, nullptr);
    }

    static bool fail(std::string& error, std::string why) {
        error = std::move(why);
        return false;
    }

    // Runs on the library thread with its lock held.
    static void onState(pa_context* c, void* self) {
        auto* me = static_cast<PulseVolume*>(self);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY: {
                const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
                // Sink events carry level changes and server events carry a new default sink; both
                // are subscribed before the first read.
                if (pa_operation* op = pa_context_subscribe(c, mask, nullptr, nullptr)) pa_operation_unref(op);
                me->readServer();
                break;
            }
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                me->failed_ = true;
                // exchange reports the loss at most once, and only for a connection connect()
                // declared ready.
                if (std::exchange(me->connected_, false)) me->events_.lost();
                break;
            default: break;
        }
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* self) {
        auto* me = static_cast<PulseVolume*>(self);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        // Another default sink: read which one; a change of the sink in use: read its level.
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            me->readServer();
        } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == me->sinkIndex_) {
            me->readSink();
        }
    }

    void readServer() {
        if (pa_operation* op = pa_context_get_server_info(context_, &PulseVolume::onServerInfo, this)) pa_operation_unref(op);
    }

    void readSink() {
        // No default sink name is known yet, so there is nothing to read.
        if (sinkName_.empty()) return;
        if (pa_operation* op = pa_context_get_sink_info_by_name(context_, sinkName_.c_str(), &PulseVolume::onSinkInfo, this)) {
            pa_operation_unref(op);
        }
    }

    static void onServerInfo(pa_context*, const pa_server_info* info, void* self) {
        auto* me = static_cast<PulseVolume*>(self);
        // A null info leaves everything as it was.
        if (!info) return;
        me->serverName_ = info->server_name ? info->server_name : "unknown";
        // A server without a default sink ends connect()'s wait through noSink_.
        if (!info->default_sink_name) {
            me->noSink_ = true;
            return;
        }
        // A new default sink changes sinkName_; its first onSinkInfo then sees a new name and
        // reports an output.
        me->sinkName_ = info->default_sink_name;
        me->readSink();
    }

    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
        auto* me = static_cast<PulseVolume*>(self);
        // A positive eol ends the list; a negative one means the lookup failed and is taken as no
        // sink.
        if (eol != 0) {
            if (eol < 0) me->noSink_ = true;
            return;
        }
        if (!info) return;
        me->sinkIndex_ = info->index;
        me->channels_ = info->volume.channels;
        // The loudest channel is the level: channels at 0.4 and 0.6 of PA_VOLUME_NORM give 0.6.
        const float level = static_cast<float>(pa_cvolume_max(&info->volume)) / static_cast<float>(PA_VOLUME_NORM);
        me->haveLevel_ = true;
        // The first level of a sink is that of a new output, not a change of the old one's.
        const std::string name = info->name ? info->name : "";
        if (me->reportedSink_ != name) {
            me->reportedSink_ = name;
            me->events_.output(me->reportedSink_, level);
        } else {
            me->events_.level(level);
        }
    }

    ServerVolumeEvents events_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    // Written on the library's thread under its lock; read under the lock too.
    std::string serverName_;
    std::string sinkName_;
    std::string reportedSink_;
    uint32_t sinkIndex_ = PA_INVALID_INDEX;
    // The sink's channel count, which setVolume needs; 0 until the sink is read.
    uint8_t channels_ = 0;
    // These three are set by the callbacks and watched by connect()'s wait loop.
    bool haveLevel_ = false;
    bool noSink_ = false;
    bool failed_ = false;
    // Made and not yet lost: the loss is told once.
    bool connected_ = false;
};

}  // namespace

// The error is copied out only when the caller gave a place for it; on failure the backend is
// destroyed, and its destructor undoes what connect made.
std::unique_ptr<OutputVolumeBackend> connectServerVolume(ServerVolumeEvents events, double timeoutSeconds,
                                                         std::string* error) {
    auto backend = std::make_unique<PulseVolume>(std::move(events));
    std::string why;
    if (!backend->connect(timeoutSeconds, why)) {
        if (error) *error = why;
        return nullptr;
    }
    return backend;
}

}  // namespace media
