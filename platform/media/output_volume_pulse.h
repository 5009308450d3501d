#pragma once

#include <memory>
#include <string>

#include "platform/media/output_volume.h"

namespace media {

// The default sink's volume of the audio server (PulseAudio, or PipeWire's server for it) through
// libpulse. The events come from the library's thread: the output and its level at connection,
// every change after, and the loss of the server. Null when no server answers within
// `timeoutSeconds`; `error` then says why.
std::unique_ptr<OutputVolumeBackend> connectServerVolume(ServerVolumeEvents events, double timeoutSeconds,
                                                         std::string* error = nullptr);

}  // namespace media
