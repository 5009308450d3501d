#pragma once

#include <optional>
#include <string_view>

// The usage events the application records, by their exact names; none carries parameters.
enum class AnalyticsEvent {
    AppDispStart,
    AppDispSleep,
    LockWidgetGuide,
    VolumePhotoYes,
    VolumePhotoNo,
    VolumeVideoYes,
    VolumeVideoNo,
    PreviewDisp,
    LensChangeAuto,
    LensChangeFixed,
    ReviewNeedsYes,
    ReviewNeedsNo,
};

std::string_view analyticsEventName(AnalyticsEvent event);

// subAnalyticsAppDisp: 1 the first appearance, 2 back in the foreground; nothing for other kinds.
std::optional<AnalyticsEvent> appDispEvent(long kind);
// subAnalyticsVolumePhoto / subAnalyticsVolumeVideo: YES when a volume button took the picture or
// started the recording.
AnalyticsEvent volumePhotoEvent(bool byVolumeButton);
AnalyticsEvent volumeVideoEvent(bool byVolumeButton);
