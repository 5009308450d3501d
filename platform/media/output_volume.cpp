#include "platform/media/output_volume.h"

#include <cmath>
#include <cstdio>

#include "platform/media/output_volume_pulse.h"

namespace media {

OutputVolume::OutputVolume(core::RunLoop& loop, float initial) : level_(loop, clamp(initial)) {}

OutputVolume::OutputVolume(core::RunLoop& loop, float initial, int) : level_(loop, initial) {}

OutputVolume::~OutputVolume() {
    // The backend's thread reports into level_: it stops first.
    backend_.reset();
}

std::shared_ptr<OutputVolume> OutputVolume::makeDefault(core::RunLoop& loop, double timeoutSeconds) {
    std::shared_ptr<OutputVolume> volume(new OutputVolume(loop, 0.5f, 0));
    std::string error;
    // The report runs on the library's thread; the level is safe to set from there and tells its
    // observers on the run loop. A level within one server unit of the current one is the echo of
    // our own request rounded by the server.
    auto report = [level = &volume->level_](float v) {
        if (std::fabs(level->get() - v) >= 1.0f / 65536.0f) level->set(clamp(v));
    };
    volume->backend_ = connectServerVolume(report, timeoutSeconds, &error);
    if (volume->backend_) {
        std::fprintf(stderr, "TarvoCameraHD: output volume: %s\n", volume->backend_->name().c_str());
    } else {
        std::fprintf(stderr, "TarvoCameraHD: output volume: in-application model (%s)\n", error.c_str());
    }
    return volume;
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
