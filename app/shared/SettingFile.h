#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/store/user_defaults.h"

// Values some keys hold.
inline constexpr std::int64_t ReviewReqStatusNone = 0;
inline constexpr std::int64_t ReviewReqStatusDeclined = 2;
inline constexpr std::int64_t ResoIdxUnset = 999;
inline constexpr std::int64_t CameraPosiVideo = 0;
inline constexpr std::int64_t CameraPosiPhoto = 1;
inline constexpr std::int64_t SelfTimerOff = 0;
inline constexpr std::int64_t SelfTimer3S = 1;
inline constexpr std::int64_t SelfTimer10S = 2;
inline constexpr std::int64_t MenuProcNone = 0;
inline constexpr std::int64_t MenuProcSelfie = 1;
inline constexpr std::int64_t MenuProcVideo = 2;
inline constexpr std::int64_t MenuProcPhoto = 3;

// The current settings version.
inline constexpr std::int64_t kSettingVersion = 380;

// The application's persisted settings: one getter and one setter per key, every value kept in
// the application's standard user defaults and written through at once. A setter returns whether
// the value reached the file. Class-level only.
class SettingFile {
public:
    SettingFile() = delete;

    // The user defaults the settings live in; until one is installed, the suite "TarvoCameraHD"
    // in the current sandbox's preferences folder.
    static std::shared_ptr<store::UserDefaults> defaults();
    static void setDefaults(std::shared_ptr<store::UserDefaults> defaults);
    static constexpr const char* kStandardSuiteName = "TarvoCameraHD";

    // Registers a default for every key; always true.
    static bool initDataSet1();

    // KEY_Version
    static std::int64_t getVersion();
    static bool setVersion(std::int64_t value);

    // KEY_ReviewReqStatus
    static std::int64_t getReviewReqStatus();
    static bool setReviewReqStatus(std::int64_t value);

    // KEY_StartUpCnt
    static std::int64_t getStartUpCnt();
    static bool setStartUpCnt(std::int64_t value);

    // KEY_SettingStabiliza
    static bool getSettingStabiliza();
    static bool setSettingStabiliza(bool value);

    // KEY_SettingMic
    static bool getSettingMic();

    // KEY_SettingResolutionBack
    static std::int64_t getSettingResolutionBack();
    static bool setSettingResolutionBack(std::int64_t value);

    // KEY_SettingResolutionFront
    static std::int64_t getSettingResolutionFront();
    static bool setSettingResolutionFront(std::int64_t value);

    // KEY_SettingResolutionPhotoBack
    static std::int64_t getSettingResolutionPhotoBack();
    static bool setSettingResolutionPhotoBack(std::int64_t value);

    // KEY_SettingResolutionPhotoFront
    static std::int64_t getSettingResolutionPhotoFront();
    static bool setSettingResolutionPhotoFront(std::int64_t value);

    // KEY_CameraPosi
    static std::int64_t getSettingCameraPosi();
    static bool setSettingCameraPosi(std::int64_t value);

    // KEY_RecSound
    static bool getSettingRecSound();

    // KEY_GpsUse
    static bool getSettingGpsUse();
    static bool setSettingGpsUse(bool value);

    // KEY_GridDisp
    static bool getSettingGridDisp();
    static bool setSettingGridDisp(bool value);

    // KEY_Tutorial1
    static bool getTutorial1();
    static bool setTutorial1(bool value);

    // KEY_TempFileName
    static std::string getTempFileName();
    static bool setTempFileName(const std::string& value);

    // KEY_ZoomQuality
    static bool getZoomQuality();
    static bool setZoomQuality(bool value);

    // KEY_Vibrate
    static bool getSettingVibrate();

    // KEY_SelfTimer
    static std::int64_t getSettingSelfTimer();
    static bool setSettingSelfTimer(std::int64_t value);

    // KEY_Burst
    static bool getSettingBurst();
    static bool setSettingBurst(bool value);

    // KEY_3DMenuProc
    static std::int64_t get3DMenuProc();
    static bool set3DMenuProc(std::int64_t value);

    // KEY_VideoCreateEnd
    static bool getVideoCreateEnd();
    static bool setVideoCreateEnd(bool value);

    // KEY_ImageRotate
    static bool getSettingImageRotate();

    // KEY_DateInsert
    static bool getSettingDateInsert();
    static bool setSettingDateInsert(bool value);

    // KEY_LensSelect
    static std::int64_t getLensSelect();
    static bool setLensSelect(std::int64_t value);

    // KEY_SkinNo
    static std::int64_t getSkinNo();
    static bool setSkinNo(std::int64_t value);

    // KEY_PreviewUpCnt
    static std::int64_t getPreviewUpCnt();
    static bool setPreviewUpCnt(std::int64_t value);

    // KEY_FrontInversion
    static bool getSettingFrontInversion();
    static bool setSettingFrontInversion(bool value);

    // KEY_LensTelephotoText
    static std::string getLensTelephotoText();
    static bool setLensTelephotoText(const std::string& value);

    // KEY_VideoGpsUse
    static bool getSettingVideoGpsUse();
    static bool setSettingVideoGpsUse(bool value);

    // KEY_AppStartCnt
    static std::int64_t getAppStartCnt();
    static bool setAppStartCnt(std::int64_t value);

    // KEY_LockWidgetGuide
    static bool getLockWidgetGuide();
    static bool setLockWidgetGuide(bool value);

    // KEY_LensSelectAuto
    static bool getLensSelectAuto();
    static bool setLensSelectAuto(bool value);

    // KEY_VolumeShutterCnt
    static std::int64_t getVolumeShutterCnt();
    static bool setVolumeShutterCnt(std::int64_t value);
};
