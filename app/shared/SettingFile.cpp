/*
 * Keeps the application's settings in a replaceable store::UserDefaults that is created on first
 * use. Small typed helpers read or write one key each through SettingFile::defaults(), and
 * initDataSet1 registers a fallback text for every key. Getters of enumerated keys and counters
 * check the range of what they read, while setters store any value as given. The store pointer is
 * shared state behind one mutex, and each helper fetches it anew, so a store installed by
 * setDefaults is used from the next call on.
 */
#include "app/shared/SettingFile.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string>

#include "platform/system/sandbox.h"

namespace {

// Function-local statics, so the mutex and the pointer exist before first use, whatever the order
// in which files initialise their statics.
std::mutex& defaultsMutex() {
    static std::mutex m;
    return m;
}

// Empty until defaults() or setDefaults() fills it. Because it is a shared_ptr, a store a caller
// already holds stays alive after setDefaults replaces it.
std::shared_ptr<store::UserDefaults>& installedDefaults() {
    static std::shared_ptr<store::UserDefaults> d;
    return d;
}

// Each helper takes the mutex only inside defaults() to get the store, and the read or write
// itself runs after the lock is released.
bool readBool(const char* key) { return SettingFile::defaults()->boolForKey(key); }
std::int64_t readInteger(const char* key) { return SettingFile::defaults()->integerForKey(key); }
// A value outside what the key can mean (a hand-edited or damaged file) reads as its default, so
// no screen meets a mode that does not exist.
std::int64_t readIntegerIn(const char* key, std::int64_t low, std::int64_t high, std::int64_t fallback) {
    const std::int64_t v = readInteger(key);
    // E.g. KEY_SelfTimer holding 7 lies above SelfTimer10S (2), so getSettingSelfTimer returns
    // SelfTimerOff (0).
    return v < low || v > high ? fallback : v;
}
// Counters stay within 0 and the largest int, so counting on never overflows.
std::int64_t readCount(const char* key) {
    // E.g. a stored -5 reads as 0 and 5000000000 reads as 2147483647, so adding one to a count
    // read back still fits in int64.
    return std::clamp<std::int64_t>(readInteger(key), 0, std::numeric_limits<std::int32_t>::max());
}
// A key with no text reads as the empty string.
std::string readText(const char* key) { return SettingFile::defaults()->stringForKey(key).value_or(std::string()); }
bool writeBool(const char* key, bool v) { return SettingFile::defaults()->setBool(key, v); }
bool writeInteger(const char* key, std::int64_t v) { return SettingFile::defaults()->setInteger(key, v); }
bool writeText(const char* key, const std::string& v) { return SettingFile::defaults()->setString(key, v); }

}  // namespace

std::shared_ptr<store::UserDefaults> SettingFile::defaults() {
    std::lock_guard lock(defaultsMutex());
    auto& d = installedDefaults();
    // Built under the lock, so concurrent first calls all get the same store.
    if (!d) d = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, kStandardSuiteName);
    return d;
}

void SettingFile::setDefaults(std::shared_ptr<store::UserDefaults> defaults) {
    std::lock_guard lock(defaultsMutex());
    // Installing null makes the next defaults() call build the standard store again.
    installedDefaults() = std::move(defaults);
}

bool SettingFile::initDataSet1() {
    // Every default is a text, as the typed reads convert it.
    std::map<std::string, store::Value> d;
    // The version defaults to kSettingVersion (380). A store without the key therefore reads as
    // current, and subVersionCheck takes only its current-version branch.
    d["KEY_Version"] = std::to_string(kSettingVersion);
    d["KEY_ReviewReqStatus"] = "0";
    d["KEY_StartUpCnt"] = "0";
    d["KEY_SettingStabiliza"] = "YES";
    d["KEY_SettingMic"] = "YES";
    // 999 is ResoIdxUnset, the default of all four resolution keys.
    d["KEY_SettingResolutionBack"] = "999";
    d["KEY_SettingResolutionFront"] = "999";
    d["KEY_SettingResolutionPhotoBack"] = "999";
    d["KEY_SettingResolutionPhotoFront"] = "999";
    // 1 is CameraPosiPhoto.
    d["KEY_CameraPosi"] = "1";
    d["KEY_RecSound"] = "YES";
    d["KEY_GpsUse"] = "NO";
    d["KEY_GridDisp"] = "NO";
    d["KEY_Tutorial1"] = "YES";
    d["KEY_TempFileName"] = "";
    d["KEY_ZoomQuality"] = "YES";
    d["KEY_Vibrate"] = "NO";
    d["KEY_SelfTimer"] = "0";
    d["KEY_Burst"] = "NO";
    d["KEY_3DMenuProc"] = "0";
    d["KEY_VideoCreateEnd"] = "NO";
    d["KEY_ImageRotate"] = "YES";
    d["KEY_DateInsert"] = "NO";
    d["KEY_LensSelect"] = "0";
    d["KEY_SkinNo"] = "0";
    d["KEY_PreviewUpCnt"] = "0";
    d["KEY_FrontInversion"] = "NO";
    d["KEY_LensTelephotoText"] = "2";
    d["KEY_VideoGpsUse"] = "NO";
    d["KEY_AppStartCnt"] = "0";
    d["KEY_LockWidgetGuide"] = "NO";
    d["KEY_LensSelectAuto"] = "YES";
    d["KEY_VolumeShutterCnt"] = "0";
    // The whole map is handed over in one call, so all keys are registered together.
    defaults()->registerDefaults(d);
    return true;
}

std::int64_t SettingFile::getVersion() { return readInteger("KEY_Version"); }
bool SettingFile::setVersion(std::int64_t value) { return writeInteger("KEY_Version", value); }
// Only 0 to 2 are kept; anything else reads as ReviewReqStatusNone.
std::int64_t SettingFile::getReviewReqStatus() { return readIntegerIn("KEY_ReviewReqStatus", ReviewReqStatusNone, ReviewReqStatusDeclined, ReviewReqStatusNone); }
// Setters write without checks: setReviewReqStatus(7) is stored, and getReviewReqStatus then
// returns 0.
bool SettingFile::setReviewReqStatus(std::int64_t value) { return writeInteger("KEY_ReviewReqStatus", value); }
// The counters (start-up, preview, app start, volume shutter) all go through readCount.
std::int64_t SettingFile::getStartUpCnt() { return readCount("KEY_StartUpCnt"); }
bool SettingFile::setStartUpCnt(std::int64_t value) { return writeInteger("KEY_StartUpCnt", value); }
bool SettingFile::getSettingStabiliza() { return readBool("KEY_SettingStabiliza"); }
bool SettingFile::setSettingStabiliza(bool value) { return writeBool("KEY_SettingStabiliza", value); }
bool SettingFile::getSettingMic() { return readBool("KEY_SettingMic"); }
// The resolution getters are not range-checked, so ResoIdxUnset (999) and any other stored number
// come back unchanged.
std::int64_t SettingFile::getSettingResolutionBack() { return readInteger("KEY_SettingResolutionBack"); }
bool SettingFile::setSettingResolutionBack(std::int64_t value) { return writeInteger("KEY_SettingResolutionBack", value); }
std::int64_t SettingFile::getSettingResolutionFront() { return readInteger("KEY_SettingResolutionFront"); }
bool SettingFile::setSettingResolutionFront(std::int64_t value) { return writeInteger("KEY_SettingResolutionFront", value); }
std::int64_t SettingFile::getSettingResolutionPhotoBack() { return readInteger("KEY_SettingResolutionPhotoBack"); }
bool SettingFile::setSettingResolutionPhotoBack(std::int64_t value) { return writeInteger("KEY_SettingResolutionPhotoBack", value); }
std::int64_t SettingFile::getSettingResolutionPhotoFront() { return readInteger("KEY_SettingResolutionPhotoFront"); }
bool SettingFile::setSettingResolutionPhotoFront(std::int64_t value) { return writeInteger("KEY_SettingResolutionPhotoFront", value); }
// A value outside 0 to 1 reads as CameraPosiPhoto, the same value the key is registered with.
std::int64_t SettingFile::getSettingCameraPosi() { return readIntegerIn("KEY_CameraPosi", CameraPosiVideo, CameraPosiPhoto, CameraPosiPhoto); }
bool SettingFile::setSettingCameraPosi(std::int64_t value) { return writeInteger("KEY_CameraPosi", value); }
bool SettingFile::getSettingRecSound() { return readBool("KEY_RecSound"); }
bool SettingFile::getSettingGpsUse() { return readBool("KEY_GpsUse"); }
bool SettingFile::setSettingGpsUse(bool value) { return writeBool("KEY_GpsUse", value); }
bool SettingFile::getSettingGridDisp() { return readBool("KEY_GridDisp"); }
bool SettingFile::setSettingGridDisp(bool value) { return writeBool("KEY_GridDisp", value); }
bool SettingFile::getTutorial1() { return readBool("KEY_Tutorial1"); }
bool SettingFile::setTutorial1(bool value) { return writeBool("KEY_Tutorial1", value); }
std::string SettingFile::getTempFileName() { return readText("KEY_TempFileName"); }
bool SettingFile::setTempFileName(const std::string& value) { return writeText("KEY_TempFileName", value); }
bool SettingFile::getZoomQuality() { return readBool("KEY_ZoomQuality"); }
bool SettingFile::setZoomQuality(bool value) { return writeBool("KEY_ZoomQuality", value); }
bool SettingFile::getSettingVibrate() { return readBool("KEY_Vibrate"); }
// Only SelfTimerOff, SelfTimer3S and SelfTimer10S (0 to 2) pass.
std::int64_t SettingFile::getSettingSelfTimer() { return readIntegerIn("KEY_SelfTimer", SelfTimerOff, SelfTimer10S, SelfTimerOff); }
bool SettingFile::setSettingSelfTimer(std::int64_t value) { return writeInteger("KEY_SelfTimer", value); }
bool SettingFile::getSettingBurst() { return readBool("KEY_Burst"); }
bool SettingFile::setSettingBurst(bool value) { return writeBool("KEY_Burst", value); }
// A value outside 0 to 3 (MenuProcNone to MenuProcPhoto) reads as MenuProcNone.
std::int64_t SettingFile::get3DMenuProc() { return readIntegerIn("KEY_3DMenuProc", MenuProcNone, MenuProcPhoto, MenuProcNone); }
bool SettingFile::set3DMenuProc(std::int64_t value) { return writeInteger("KEY_3DMenuProc", value); }
bool SettingFile::getVideoCreateEnd() { return readBool("KEY_VideoCreateEnd"); }
bool SettingFile::setVideoCreateEnd(bool value) { return writeBool("KEY_VideoCreateEnd", value); }
bool SettingFile::getSettingImageRotate() { return readBool("KEY_ImageRotate"); }
bool SettingFile::getSettingDateInsert() { return readBool("KEY_DateInsert"); }
bool SettingFile::setSettingDateInsert(bool value) { return writeBool("KEY_DateInsert", value); }
// Lens indexes 0 to 6 are kept; anything else reads as 0.
std::int64_t SettingFile::getLensSelect() { return readIntegerIn("KEY_LensSelect", 0, 6, 0); }
bool SettingFile::setLensSelect(std::int64_t value) { return writeInteger("KEY_LensSelect", value); }
// Not range-checked: any stored skin number comes back unchanged.
std::int64_t SettingFile::getSkinNo() { return readInteger("KEY_SkinNo"); }
bool SettingFile::setSkinNo(std::int64_t value) { return writeInteger("KEY_SkinNo", value); }
std::int64_t SettingFile::getPreviewUpCnt() { return readCount("KEY_PreviewUpCnt"); }
bool SettingFile::setPreviewUpCnt(std::int64_t value) { return writeInteger("KEY_PreviewUpCnt", value); }
bool SettingFile::getSettingFrontInversion() { return readBool("KEY_FrontInversion"); }
bool SettingFile::setSettingFrontInversion(bool value) { return writeBool("KEY_FrontInversion", value); }
// Read as text, not as a number, so its default comes back as the string "2".
std::string SettingFile::getLensTelephotoText() { return readText("KEY_LensTelephotoText"); }
bool SettingFile::setLensTelephotoText(const std::string& value) { return writeText("KEY_LensTelephotoText", value); }
bool SettingFile::getSettingVideoGpsUse() { return readBool("KEY_VideoGpsUse"); }
bool SettingFile::setSettingVideoGpsUse(bool value) { return writeBool("KEY_VideoGpsUse", value); }
std::int64_t SettingFile::getAppStartCnt() { return readCount("KEY_AppStartCnt"); }
bool SettingFile::setAppStartCnt(std::int64_t value) { return writeInteger("KEY_AppStartCnt", value); }
bool SettingFile::getLockWidgetGuide() { return readBool("KEY_LockWidgetGuide"); }
bool SettingFile::setLockWidgetGuide(bool value) { return writeBool("KEY_LockWidgetGuide", value); }
bool SettingFile::getLensSelectAuto() { return readBool("KEY_LensSelectAuto"); }
bool SettingFile::setLensSelectAuto(bool value) { return writeBool("KEY_LensSelectAuto", value); }
// Like the other counters it is clamped on read; the setter stores any value, so a negative write
// reads back as 0.
std::int64_t SettingFile::getVolumeShutterCnt() { return readCount("KEY_VolumeShutterCnt"); }
bool SettingFile::setVolumeShutterCnt(std::int64_t value) { return writeInteger("KEY_VolumeShutterCnt", value); }
