#pragma once

namespace media {

// SDL_InitSubSystem(SDL_INIT_AUDIO) for one more user, with the sound library beneath SDL kept
// quiet: ALSA writes its own errors to standard error (eight lines at every device opened on a
// machine without a sound card), while each user here says in its own words what failed. Each
// successful start is ended with SDL_QuitSubSystem(SDL_INIT_AUDIO).
bool startSdlAudio();

}  // namespace media
