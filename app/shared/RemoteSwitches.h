#pragma once

#include <cstdint>

#include "platform/services/remote_config.h"

// The remote switches: keys of the remote configuration with defaults from the resource
// "RemoteConfigDefaults" (resources/RemoteConfigDefaults.json).
inline constexpr const char* kRemoteConfigDefaultsResource = "RemoteConfigDefaults";
inline constexpr const char* kRcLockWidgetGuide = "rc_HD_LockWidgetGuide";
inline constexpr const char* kRcReviewSwich = "rc_HD_ReviewSwich";
inline constexpr const char* kRcRWriteSwich = "rc_HD_RWriteSwich";

// Fresh default settings (the URL from TARVO_REMOTE_CONFIG_URL) and the resource's defaults;
// false when the resource could not be read (every switch then reads 0 / NO).
bool remoteConfigInit(services::RemoteConfig& client);
// One fetch; its values are activated only when it succeeds. The client must outlive the fetch's
// completion or be destroyed on the loop (the completion is then dropped).
void remoteConfigNetFetch(services::RemoteConfig& client);

// The active value of each switch at the moment of the call.
std::int64_t remoteConfigGetLockWidgetGuide(const services::RemoteConfig& client);
bool remoteConfigGetReviewSwich(const services::RemoteConfig& client);
bool remoteConfigGetRWriteSwich(const services::RemoteConfig& client);
