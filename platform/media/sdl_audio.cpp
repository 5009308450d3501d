/*
 * Starts SDL's audio subsystem after installing, once per process, an ALSA error handler that
 * drops every message the sound library would print.
 */
#include "platform/media/sdl_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <mutex>

namespace media {
namespace {

void ignoreSoundLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool startSdlAudio() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&ignoreSoundLibraryMessage); });
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace media
