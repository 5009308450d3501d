/*
 * Maps each AnalyticsEvent to the fixed name recorded in the analytics log, and turns the raw
 * values reported for app display and volume-button use into events.
 */
#include "app/shared/AnalyticsEvents.h"

// The switch has no default, so a compiler can warn when a new enumerator is missing a name.
std::string_view analyticsEventName(AnalyticsEvent event) {
    switch (event) {
        // Each name is a string literal, so the returned view stays valid for the whole run.
        case AnalyticsEvent::AppDispStart: return "User_AppDisp_Start";
        case AnalyticsEvent::AppDispSleep: return "User_AppDisp_Sleep";
        case AnalyticsEvent::LockWidgetGuide: return "User_LockWidgetGuide";
        case AnalyticsEvent::VolumePhotoYes: return "User_VolumePhoto_YES";
        case AnalyticsEvent::VolumePhotoNo: return "User_VolumePhoto_NO";
        case AnalyticsEvent::VolumeVideoYes: return "User_VolumeVideo_YES";
        case AnalyticsEvent::VolumeVideoNo: return "User_VolumeVideo_NO";
        case AnalyticsEvent::PreviewDisp: return "User_Preview_Disp";
        case AnalyticsEvent::LensChangeAuto: return "User_LensChange_Auto";
        case AnalyticsEvent::LensChangeFixed: return "User_LensChange_Fixed";
        // The names as the analytics service has always received them, spelling included.
        case AnalyticsEvent::ReviewNeedsYes: return "User_reviewNeesYes";
        case AnalyticsEvent::ReviewNeedsNo: return "User_reviewNeedsNo";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it gives
    // an empty name.
    return {};
}

std::optional<AnalyticsEvent> appDispEvent(long kind) {
    // Any other kind, for example 0 or 3, gives nothing, so nothing is logged for it.
    if (kind == 1) return AnalyticsEvent::AppDispStart;
    if (kind == 2) return AnalyticsEvent::AppDispSleep;
    return std::nullopt;
}

AnalyticsEvent volumePhotoEvent(bool byVolumeButton) {
    return byVolumeButton ? AnalyticsEvent::VolumePhotoYes : AnalyticsEvent::VolumePhotoNo;
}

AnalyticsEvent volumeVideoEvent(bool byVolumeButton) {
    return byVolumeButton ? AnalyticsEvent::VolumeVideoYes : AnalyticsEvent::VolumeVideoNo;
}
