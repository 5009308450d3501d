#pragma once

#include <memory>
#include <optional>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/screen/CameraSeams.h"
#include "app/shared/safeArea.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/services/remote_config.h"

namespace camera {

// What the camera screen has put in front of itself (i_Proc).
enum ScreenProc : int {
    ScreenProcCamera = 0,
    ScreenProcSetting = 2,
    ScreenProcCameraRoll = 3,
    ScreenProcDummy = 5,
    ScreenProcTutorial = 6,
};

// Pending home-screen quick action (KEY_3DMenuProc).
enum MenuProc : int { MenuProcNone = 0, MenuProcSelfie = 1, MenuProcVideo = 2, MenuProcPhoto = 3 };

// Set-up, hand-back and the screen-wide timer and observers.
struct SetupState {
    int i_Proc = ScreenProcCamera;
    bool b_InitFlg = false;
    bool b_SleepFlg = false;
    // Loop clock time (ns) at which the application last entered the background.
    std::optional<std::int64_t> sleepTime;
    int i_NowCameraPosi = CameraPosiVideo;
    int i_CameraDev = CameraDevBack;
    bool b_ToDayCenterStartFlg = false;
    bool b_PreviewDummyContFlg = false;

    core::Timer orientTimer;
    std::shared_ptr<LocationService> gpsInfo;
    // The remote configuration client, taken at the load (null: every switch reads 0 / NO).
    std::shared_ptr<services::RemoteConfig> c_RemoteConfig;
    std::optional<safeArea> Safe_Area;

    // Property observations dispatched by observeValueForKeyPath.
    core::ObserverToken adjustingFocusObservation;
    core::ObserverToken outputVolumeObservation;
    core::ObserverToken outputObservation;

    // Delayed calls to the screen; each cancels when replaced or when the screen goes.
    core::DelayedTask volumeProcFlgOnTask;
};

}  // namespace camera
