#pragma once

#include <memory>
#include <optional>

#include "platform/core/run_loop.h"
#include "platform/media/image.h"
#include "platform/media/sound_player.h"
#include "platform/ui/view.h"

namespace camera {

// Shutter, frames, burst and the shutter's feedback. One photo is in flight at a time.
struct ShutterState {
    // A shot is wanted; the next photo-mode frame takes it.
    bool b_ShutterClickFlg = false;
    // A photo is on its way into the library: every further shot is refused.
    bool b_ShutterNextNGFlg = false;
    // Compositions whose first library attempt has not completed; never below zero.
    int i_PhotoRecCnt = 0;
    // The current photo press came from a volume key.
    bool b_VolumePhotoShutterFlg = false;

    // Frame counter of the conversion rhythm (one frame in i_captureSkipCnt is kept).
    int i_captureCnt = 0;
    // The most recently kept frame; a reference to the frame's own buffer.
    std::optional<media::Image> imageBuffer_;
    // The photo source: the frame kept at the previous callback. Empty before the first kept frame,
    // while the application is not active, and after capture stopped.
    std::optional<media::Image> captureSaveImage1;

    // Repeats every 0.3 s while the shutter is held with burst on.
    core::Timer burstTimer;
    // Re-enables the shutter after a reconfiguration.
    core::Timer videoButtonTimer;

    // The black blink over the preview, made at the first shot.
    std::shared_ptr<ui::View> uiShutterOnView1;
    // The prepared arming sound and the shutter sound, each registered once.
    std::optional<media::SoundPlayer::SoundId> ojAvAudio;
    std::optional<media::SoundPlayer::SoundId> shutterSound;

    // A volume-key shot waits this long before it is composed (the blink stays on meanwhile).
    core::DelayedTask volumeShotTask;
};

}  // namespace camera
