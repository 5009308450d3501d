/*
 * Keeps three layers of switches: defaults, a fetched document waiting to be activated, and the
 * active document. fetch copies the settings, downloads and parses on the fetch queue, and posts
 * the outcome to the loop, where it is stored as fetched and the completion runs. activate then
 * replaces the active map. Lookups try the active map first, then the defaults. The state is
 * shared so that queued work holds it weakly and does nothing once the RemoteConfig is gone.
 */
#include "platform/services/remote_config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stop_token>

#include "platform/core/json_nesting.h"
#include "platform/services/url_fetch.h"
#include "platform/store/user_defaults.h"
#include "platform/system/resource_dir.h"

namespace services {

RemoteConfigSettings defaultRemoteConfigSettings() {
    RemoteConfigSettings settings;
    // The environment variable, when set, overrides the default URL.
    if (const char* url = std::getenv(kRemoteConfigURLVariable)) settings.fetchURL = url;
    return settings;
}

// A missing value reads as 0 here, false from boolValue and nothing from stringValue.
std::int64_t RemoteConfigValue::numberValue() const { return value_ ? store::valueAsInteger(*value_) : 0; }

bool RemoteConfigValue::boolValue() const { return value_ && store::valueAsBool(*value_); }

std::optional<std::string> RemoteConfigValue::stringValue() const {
    return value_ ? store::valueAsString(*value_) : std::nullopt;
}

std::optional<ConfigMap> parseConfigDocument(std::string_view text) {
    // Switches are a flat object; a document nested deeper is not a configuration.
    if (!core::jsonNestingWithin(text, 16)) return std::nullopt;
    // Parsed without exceptions; bad text comes back discarded.
    const ConfigValue doc = ConfigValue::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    ConfigMap values;
    // Only the top level is split into keys; nested values are kept whole.
    for (const auto& [key, value] : doc.items()) values[key] = value;
    return values;
}

struct RemoteConfig::State {
    State(core::RunLoop& l, std::shared_ptr<core::SerialQueue> q) : loop(l), queue(std::move(q)) {}

    core::RunLoop& loop;
    std::shared_ptr<core::SerialQueue> queue;
    RemoteConfigSettings settings = defaultRemoteConfigSettings();
    ConfigMap defaults;
    ConfigMap active;
    std::optional<ConfigMap> fetched;
    FetchStatus status = FetchStatus::NoFetchYet;
    std::stop_source stop;
};

RemoteConfig::RemoteConfig(core::RunLoop& loop, std::shared_ptr<core::SerialQueue> fetchQueue)
    : state_(std::make_shared<State>(loop, std::move(fetchQueue))) {}

RemoteConfig::~RemoteConfig() { cancelFetches(); }

void RemoteConfig::cancelFetches() { state_->stop.request_stop(); }

void RemoteConfig::setConfigSettings(RemoteConfigSettings settings) { state_->settings = std::move(settings); }

const RemoteConfigSettings& RemoteConfig::configSettings() const { return state_->settings; }

void RemoteConfig::setDefaults(ConfigMap defaults) { state_->defaults = std::move(defaults); }

bool RemoteConfig::setDefaultsFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    auto values = parseConfigDocument(text.str());
    if (!values) return false;
    state_->defaults = std::move(*values);
    return true;
}

bool RemoteConfig::setDefaultsFromResource(std::string_view name) {
    return setDefaultsFromFile(sys::resourceDir() / (std::string(name) + ".json"));
}

void RemoteConfig::fetch(std::function<void(FetchStatus, const std::string&)> completion) {
    std::weak_ptr<State> weak = state_;
    // Runs on the loop. A failure sets the status but leaves any earlier fetched map in place.
    auto finish = [weak, completion = std::move(completion)](std::optional<ConfigMap> values, const std::string& error) {
        auto state = weak.lock();
        if (!state) return;
        state->status = values ? FetchStatus::Success : FetchStatus::Failure;
        if (values) state->fetched = std::move(values);
        if (completion) completion(state->status, error);
    };
    // Copied, so settings changed while the fetch runs do not affect it.
    const RemoteConfigSettings settings = state_->settings;
    if (settings.fetchURL.empty() || !state_->queue) {
        // This failure is posted too, so the completion never runs inside fetch itself.
        state_->loop.post([finish] { finish(std::nullopt, "no remote configuration URL"); });
        return;
    }
    // Ended only after the result has been posted to the loop.
    auto activity = std::make_shared<core::Activity>(state_->loop.beginActivity());
    core::RunLoop& loop = state_->loop;
    const FetchLimits limits{settings.fetchTimeoutSeconds, settings.connectTimeoutSeconds, settings.maxDocumentBytes};
    state_->queue->async([&loop, url = settings.fetchURL, limits, finish, activity, stop = state_->stop.get_token()] {
        FetchResult result = fetchUrl(url, limits, stop);
        std::optional<ConfigMap> values;
        std::string error = std::move(result.error);
        if (result.ok) {
            values = parseConfigDocument(result.body);
            if (!values) error = "the document is not a JSON object";
        }
        loop.post([finish, values = std::move(values), error] { finish(values, error); });
        activity->end();
    });
}

bool RemoteConfig::activate() {
    // If nothing was fetched since the last activate, returns false and keeps the active map.
    if (!state_->fetched) return false;
    // The whole map is replaced, so keys missing from the new document fall back to the defaults.
    state_->active = std::move(*state_->fetched);
    state_->fetched.reset();
    return true;
}

RemoteConfigValue RemoteConfig::configValue(const std::string& key) const {
    // Example: a key in both the active map and the defaults gives the active value; a key in
    // neither gives an empty value.
    if (auto it = state_->active.find(key); it != state_->active.end()) return RemoteConfigValue(it->second);
    if (auto it = state_->defaults.find(key); it != state_->defaults.end()) return RemoteConfigValue(it->second);
    return RemoteConfigValue(std::nullopt);
}

FetchStatus RemoteConfig::lastFetchStatus() const { return state_->status; }

}  // namespace services
