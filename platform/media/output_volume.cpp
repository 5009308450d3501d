#include "platform/media/output_volume.h"

#include <cmath>
#include <cstdio>

#include "platform/media/output_volume_pulse.h"

namespace media {

OutputVolume::OutputVolume(core::RunLoop& loop, float initial)
    : loop_(loop), level_(loop, clamp(initial)), output_(loop, Output{std::string(), clamp(initial)}) {}

OutputVolume::OutputVolume(core::RunLoop& loop, ServerVolumeConnector connect)
    : loop_(loop),
      level_(loop, 0.5f),
      output_(loop, Output{}),
      connect_(std::move(connect)),
      self_(std::make_shared<OutputVolume*>(this)) {}

OutputVolume::~OutputVolume() {
    // The backend's thread reports into level_: it stops first.
    backend_.reset();
}

std::shared_ptr<OutputVolume> OutputVolume::makeDefault(core::RunLoop& loop, double timeoutSeconds) {
    return makeDefault(loop, &connectServerVolume, timeoutSeconds);
}

std::shared_ptr<OutputVolume> OutputVolume::makeDefault(core::RunLoop& loop, ServerVolumeConnector connect,
                                                        double timeoutSeconds) {
    std::shared_ptr<OutputVolume> volume(new OutputVolume(loop, std::move(connect)));
    std::string error;
    const bool connected = volume->connect(timeoutSeconds, &error);
    volume->started_ = true;
    if (connected) {
        std::fprintf(stderr, "TarvoCameraHD: output volume: %s\n", volume->backend_->name().c_str());
    } else {
        std::fprintf(stderr, "TarvoCameraHD: output volume: in-application model (%s)\n", error.c_str());
    }
    return volume;
}

bool OutputVolume::connect(double timeoutSeconds, std::string* error) {
    const unsigned connection = connection_ + 1;
    ServerVolumeEvents events;
    // The reports run on the server's thread; the properties are safe to set from there and tell
    // their observers on the run loop, the output before its level. What the first connection
    // reports while it is made are the starting values, which no later observer is to hear as a
    // change. A level within one server unit of the current one is the echo of our own request
    // rounded by the server.
    events.output = [this](const std::string& name, float v) {
        if (!started_) {
            output_.setInitial(Output{name, clamp(v)});
            level_.setInitial(clamp(v));
            return;
        }
        output_.set(Output{name, clamp(v)});
        level_.set(clamp(v));
    };
    events.level = [this](float v) {
        if (!started_) {
            level_.setInitial(clamp(v));
        } else if (std::fabs(level_.get() - v) >= 1.0f / 65536.0f) {
            level_.set(clamp(v));
        }
    };
    events.lost = [&loop = loop_, self = std::weak_ptr<OutputVolume*>(self_), connection] {
        loop.post([self, connection] {
            if (const auto volume = self.lock()) (*volume)->serverLost(connection);
        });
    };
    backend_ = connect_(std::move(events), timeoutSeconds, error);
    if (!backend_) return false;
    connection_ = connection;
    return true;
}

void OutputVolume::serverLost(unsigned connection) {
    if (!backend_ || connection != connection_) return;
    backend_.reset();
    std::fprintf(stderr,
                 "TarvoCameraHD: output volume: the audio server went away; + / - step the in-application model "
                 "until it is back\n");
    // The model goes on from the last level heard; the keys are now the model's.
    output_.set(Output{std::string(), level_.get()});
    reconnect_ = loop_.scheduleRepeating(kReconnectSeconds, [this] {
        // A quick try: the server either answers at once or is not there yet.
        if (!connect(0.25, nullptr)) return;
        reconnect_.invalidate();
        std::fprintf(stderr, "TarvoCameraHD: output volume: %s is back\n", backend_->name().c_str());
    });
}

void OutputVolume::setVolume(float volume) {
    volume = clamp(volume);
    if (backend_) {
        backend_->setVolume(volume);
    } else {
        level_.set(volume);
    }
}

std::string OutputVolume::backendName() const { return backend_ ? backend_->name() : "model"; }

}  // namespace media
