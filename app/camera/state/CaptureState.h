#pragma once

#include <memory>
#include <optional>

#include "app/camera/rules/DeviceClass.h"
#include "app/camera/screen/SessionRunner.h"
#include "platform/capture/audio_source.h"
#include "platform/capture/camera_system.h"
#include "platform/capture/device.h"
#include "platform/capture/device_input.h"
#include "platform/capture/movie_file_output.h"
#include "platform/capture/session.h"
#include "platform/capture/video_data_output.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"

namespace camera {

// The capture session, its device, inputs and outputs, and what the last reconfiguration chose.
struct CaptureState {
    std::shared_ptr<capture::Session> _captureSession;
    std::shared_ptr<capture::Device> captureDevice;
    std::shared_ptr<capture::DeviceInput> videoInput;
    std::shared_ptr<capture::VideoDataOutput> videoOutput;
    std::shared_ptr<capture::MovieFileOutput> movieFileOutput;
    std::shared_ptr<capture::AudioSource> _microphone;
    std::shared_ptr<capture::DeviceInput> audioInput;
    std::optional<capture::DiscoverySession> videoDeviceDiscoverySession;
    std::shared_ptr<core::SerialQueue> sessionQueue;
    // Every start and stop of the session goes through here (see SessionRunner).
    std::shared_ptr<SessionRunner> sessionRunner;

    DeviceClass i_Device = 11;
    bool b_TeleLensRitu5 = false;
    bool b_iPhone15ProFlg = false;
    int i_captureSkipCnt = 0;
    int i_VideoOrgWidth = 0;
    int i_VideoOrgHeight = 0;
    int i_VideoWidth = 0;
    int i_VideoHeight = 0;
    float f_VideoResoUp = 1.0f;
    int i_FrameRate = 0;
    int i_VideoMic = 0;
    bool b_MaxResolutionFlg = false;
    float f_ZoomMax = 5.0f;
    bool b_ZoomQualityFlg = true;
    bool b_StabilizaMode = false;
    bool b_MicMode = false;
    // The microphone may be used: permission not refused. A failed audio input only skips the
    // microphone for that configuration; the next one tries again.
    bool b_MicEnableFlg = false;
    // The camera, and the microphone, have been asked for and the answer has not come yet.
    bool b_AccessQuestionOpen = false;
    bool b_MicQuestionOpen = false;

    core::ObserverToken sessionStartObserver;
    core::ObserverToken sessionStopObserver;
    // One registration at most: a new one replaces the old.
    core::ObserverToken sessionRuntimeErrorObserver;

    // The one pending delayed reconfiguration; scheduling another replaces it.
    core::DelayedTask pendingInputDeviceChange;
    // The pending one came from the camera switch, leaving this side.
    std::optional<int> pendingSwitchFromDev;

    // Runtime-error restarts since the last reconfiguration, and the back-off before the next.
    int runtimeErrorRestarts = 0;
    core::DelayedTask runtimeErrorRestartTask;
    core::DelayedTask stableRunTask;
    bool runtimeErrorAlertShown = false;
};

}  // namespace camera
