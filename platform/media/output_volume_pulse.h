#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/output_volume.h"

namespace media {

// The default sink's volume of the audio server (PulseAudio, or PipeWire's server for it) through
// libpulse. `report` hears the level at connection and after every change, from the library's
// thread. Null when no server answers within `timeoutSeconds`; `error` then says why.
std::unique_ptr<OutputVolumeBackend> connectServerVolume(std::function<void(float)> report, double timeoutSeconds,
                                                         std::string* error = nullptr);

}  // namespace media
