// Launch hand-offs, remote switches and analytics, through the services' seams.
#include "app/camera/screen/ViewController.h"
#include "app/shared/AnalyticsEvents.h"
#include "app/shared/LaunchMode.h"
#include "app/shared/RemoteSwitches.h"

namespace camera {

namespace {

void record(const CameraServices& services, AnalyticsEvent event) {
    // With no log sink set, events are silently dropped.
    if (services.logEvent) services.logEvent(analyticsEventName(event));
}

}  // namespace

std::string ViewController::subGetAppGroup() {
    // Without the service the mode is empty, which still clears the widget-start flag below.
    std::string mode = services_.takeAppGroupMode ? services_.takeAppGroupMode() : std::string();
    // Any other read, an empty one included, clears the flag: a stale YES would keep delaying the
    // capture configuration.
    setup.b_ToDayCenterStartFlg = isWidgetLaunchMode(mode);
    return mode;
}

void ViewController::subRemoteConfigInit() {
    // The controller keeps its own handle to the services' config, so every getter below answers
    // from that one object.
    setup.c_RemoteConfig = services_.remoteConfig;
    // Without a config nothing is set up, and every getter falls back to 0 or false.
    if (setup.c_RemoteConfig) remoteConfigInit(*setup.c_RemoteConfig);
}

void ViewController::subRemoteConfigNetFetch() {
    // A fetch is asked for only when a config was set up by subRemoteConfigInit.
    if (setup.c_RemoteConfig) remoteConfigNetFetch(*setup.c_RemoteConfig);
}

long ViewController::subRemoteConfigGet_LockWidgetGuide() const {
    // Returns 0 when no config is present; otherwise the config's value is widened to long.
    return setup.c_RemoteConfig ? static_cast<long>(remoteConfigGetLockWidgetGuide(*setup.c_RemoteConfig)) : 0;
}

bool ViewController::subRemoteConfigGet_ReviewSwich() const {
    // False when no config is present, so the switch reads as off.
    return setup.c_RemoteConfig && remoteConfigGetReviewSwich(*setup.c_RemoteConfig);
}

bool ViewController::subRemoteConfigGet_RWriteSwich() const {
    // Like the switch above: false when no config is present.
    return setup.c_RemoteConfig && remoteConfigGetRWriteSwich(*setup.c_RemoteConfig);
}

void ViewController::subAnalyticsAppDisp(int kind) {
    // Kinds that appDispEvent maps to no event are logged as nothing.
    if (const auto event = appDispEvent(kind)) record(services_, *event);
}

void ViewController::subAnalyticsLockWidgetGuide() { record(services_, AnalyticsEvent::LockWidgetGuide); }

// The event name depends on whether the volume button took the photo.
void ViewController::subAnalyticsVolumePhoto(bool byVolumeButton) { record(services_, volumePhotoEvent(byVolumeButton)); }

void ViewController::subAnalyticsVolumeVideo(bool byVolumeButton) { record(services_, volumeVideoEvent(byVolumeButton)); }

}  // namespace camera
