#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"

namespace services {

using ConfigValue = nlohmann::json;
using ConfigMap = std::map<std::string, ConfigValue>;

enum class FetchStatus { NoFetchYet, Success, Failure };

// Where the values come from and how long a fetch may take. The URL is the environment variable
// TARVO_REMOTE_CONFIG_URL (http, https or file); without it every fetch fails and the defaults stay.
struct RemoteConfigSettings {
    std::string fetchURL;
    double fetchTimeoutSeconds = 30.0;
    std::size_t maxDocumentBytes = 1 << 20;
    // A server that does not take the connection soon is given up on well before the whole timeout.
    double connectTimeoutSeconds = 5.0;
};
inline constexpr const char* kRemoteConfigURLVariable = "TARVO_REMOTE_CONFIG_URL";
RemoteConfigSettings defaultRemoteConfigSettings();

// One value read by key, as the typed reads convert it (the user defaults' conversions).
class RemoteConfigValue {
public:
    explicit RemoteConfigValue(std::optional<ConfigValue> value) : value_(std::move(value)) {}
    bool exists() const { return value_.has_value(); }
    std::int64_t numberValue() const;
    bool boolValue() const;
    std::optional<std::string> stringValue() const;

private:
    std::optional<ConfigValue> value_;
};

// The remote configuration client: defaults from a resource, a fetch of a JSON object (key to
// value) from the configured URL, values that change only on activate(). Reading a key gives the
// activated value, else its default. A fetch that fails or brings anything but a JSON object
// changes nothing. Main loop only; the transfer runs on `fetchQueue` and reports back on the loop.
class RemoteConfig {
public:
    RemoteConfig(core::RunLoop& loop, std::shared_ptr<core::SerialQueue> fetchQueue);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void setConfigSettings(RemoteConfigSettings settings);
    const RemoteConfigSettings& configSettings() const;

    void setDefaults(ConfigMap defaults);
    // A JSON file holding one object; false (defaults unchanged) when missing or malformed.
    bool setDefaultsFromFile(const std::filesystem::path& file);
    // <resources>/<name>.json
    bool setDefaultsFromResource(std::string_view name);

    // The completion runs on the loop with the status and, on failure, the reason. While the
    // transfer runs a manual-clock loop holds its time still. The client's end cancels it.
    void fetch(std::function<void(FetchStatus, const std::string& error)> completion);
    // Ends a running transfer at once and refuses later ones (their completion reports a failure):
    // for the application's quit, which must not wait for a slow server.
    void cancelFetches();
    // Makes the last successfully fetched values the active ones; false when there were none.
    bool activate();

    RemoteConfigValue configValue(const std::string& key) const;
    FetchStatus lastFetchStatus() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Parses a fetched document: a JSON object gives its entries, anything else nothing.
std::optional<ConfigMap> parseConfigDocument(std::string_view text);

}  // namespace services
