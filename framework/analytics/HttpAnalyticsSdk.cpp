/*
 * Turns analytics calls into JSON records and posts them to the collector. Track and UserSetOnce
 * stamp a record; Record then drops, queues or posts it, depending on the tracking status and on
 * whether Init has run. Init sends the waiting queue as one batch. The distinct id and common
 * properties are read when a record is made, so they must be set before the events that should
 * carry them.
 */
#include "framework/analytics/HttpAnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "engine/net/HttpClient.h"
#include "engine/platform/Preferences.h"

namespace analytics {

namespace {

constexpr const char* kInstalledKey = "analytics.installed";

nlohmann::json ToJson(const Properties& properties) {
    // Starting from an object makes empty properties dump as {} rather than null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : properties)
        std::visit([&, n = &name](const auto& v) { out[*n] = v; }, value);
    return out;
}

}  // namespace

void HttpAnalyticsSdk::SetTrackStatus(TrackStatus status) {
    m_status = status;
    if (status == TrackStatus::Stop) m_queue.clear();
}

void HttpAnalyticsSdk::Init(const AnalyticsConfig& config) {
    m_config = config;
    m_initialized = true;
    if (m_queue.empty() || m_status == TrackStatus::Stop) {
        m_queue.clear();
        return;
    }
    // Queued records are already JSON text, so they are joined without parsing: r1 and r2 become
    // [r1,r2].
    std::string records = "[";
    for (std::size_t i = 0; i < m_queue.size(); ++i)
        records += (i ? "," : "") + m_queue[i];
    records += "]";
    m_queue.clear();
    Post(records);
}

void HttpAnalyticsSdk::SetDistinctId(const std::string& distinctId) {
    m_distinctId = distinctId;
}

void HttpAnalyticsSdk::ClearSuperProperties() {
    m_super.clear();
}

// Merges into the present set: names not given here keep their values until ClearSuperProperties.
void HttpAnalyticsSdk::SetSuperProperties(const Properties& properties) {
    for (const auto& [name, value] : properties)
        m_super[name] = value;
}

void HttpAnalyticsSdk::UserSetOnce(const Properties& properties) {
    if (properties.empty()) return;
    Record(Stamp("user_set_once", nullptr, properties));
}

void HttpAnalyticsSdk::EnableAutoTrack(AutoTrackEvent events) {
    m_auto = m_auto | events;
    // The key is saved once the first app_install has been tracked, so later starts that find it
    // skip the event.
    if (HasFlag(events, AutoTrackEvent::AppInstall) && !engine::Preferences::HasKey(kInstalledKey)) {
        Track("app_install", {});
        engine::Preferences::SetInt(kInstalledKey, 1);
        engine::Preferences::Save();
    }
    if (HasFlag(events, AutoTrackEvent::AppStart)) Track("app_start", {});
}

// The event's own properties are copied last and win: with a common scene "A" and an event scene
// "B", the record holds "B".
void HttpAnalyticsSdk::Track(const std::string& eventName, const Properties& properties) {
    Properties merged = m_super;
    for (const auto& [name, value] : properties)
        merged[name] = value;
    Record(Stamp("track", &eventName, merged));
}

void HttpAnalyticsSdk::NotifyAutoEvent(AutoTrackEvent kind, const std::string& sceneName) {
    // With AppStart and SceneLoad enabled the mask is 17: 17 & 16 is nonzero and lets a scene load
    // through, while 17 & 32 is 0 and ends here.
    if (!HasFlag(m_auto, kind)) return;
    switch (kind) {
        case AutoTrackEvent::AppEnd:
            Track("app_end", {});
            break;
        case AutoTrackEvent::SceneLoad:
            Track("scene_load", {{"scene", sceneName}});
            break;
        case AutoTrackEvent::SceneUnload:
            Track("scene_unload", {{"scene", sceneName}});
            break;
        default:
            break;
    }
}

std::string HttpAnalyticsSdk::Stamp(const char* type, const std::string* eventName,
                                    const Properties& properties) const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    nlohmann::json record = {{"type", type}};
    if (eventName) record["event"] = *eventName;
    // Taken when the record is made, so time spent in the queue does not shift it.
    record["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    record["distinctId"] = m_distinctId;
    record["properties"] = ToJson(properties);
    // Property texts come from scripts and may hold broken UTF-8; replace rather than throw.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpAnalyticsSdk::Record(std::string recordJson) {
    if (m_status == TrackStatus::Stop) return;
    if (!m_initialized) {
        // A full queue gives up its oldest record to make room for the new one.
        if (m_queue.size() >= kMaxQueued) m_queue.pop_front();
        m_queue.push_back(std::move(recordJson));
        return;
    }
    Post("[" + recordJson + "]");
}

void HttpAnalyticsSdk::Post(const std::string& recordsJson) {
    if (m_config.serverUrl.empty()) return;
    // Dumping the id as a JSON value adds the quotes and escapes it needs inside the hand-built
    // body.
    nlohmann::json appId = m_config.appId;
    const std::string body =
        "{\"appId\":" + appId.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
        ",\"records\":" + recordsJson + "}";
    engine::HttpClient::Shared().Send(engine::HttpRequest::Post(m_config.serverUrl + "/track", body,
                                                                "application/json", kPostTimeoutSeconds),
                                      nullptr);
}

}  // namespace analytics
