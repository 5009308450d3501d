/*
 * Thin wrappers over a services::RemoteConfig client. Init installs settings and bundled defaults,
 * a fetch activates only on success, and the getters read the active values by key.
 */
#include "app/shared/RemoteSwitches.h"

bool remoteConfigInit(services::RemoteConfig& client) {
    client.setConfigSettings(services::defaultRemoteConfigSettings());
    return client.setDefaultsFromResource(kRemoteConfigDefaultsResource);
}

void remoteConfigNetFetch(services::RemoteConfig& client) {
    // The completion captures the client by reference; on failure activate() is not called, so
    // reads keep returning the values active before.
    client.fetch([&client](services::FetchStatus status, const std::string& /*error*/) {
        if (status == services::FetchStatus::Success) client.activate();
    });
}

std::int64_t remoteConfigGetLockWidgetGuide(const services::RemoteConfig& client) {
    return client.configValue(kRcLockWidgetGuide).numberValue();
}

bool remoteConfigGetReviewSwich(const services::RemoteConfig& client) {
    return client.configValue(kRcReviewSwich).boolValue();
}

bool remoteConfigGetRWriteSwich(const services::RemoteConfig& client) {
    return client.configValue(kRcRWriteSwich).boolValue();
}
