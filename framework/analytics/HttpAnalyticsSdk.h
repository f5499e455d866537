// The client's own analytics SDK: keeps identity and properties and posts each record as JSON.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "framework/analytics/IAnalyticsSdk.h"

namespace analytics {

/// Posts every record to the collector it was started on: POST serverUrl + "/track" with the JSON body
/// {"appId": ..., "records": [record]}, where a record is {"type": "track" or "user_set_once", "event":
/// name (track only), "time": Unix milliseconds, "distinctId": ..., "properties": {...}}. Event properties
/// are the super properties overlaid with the event's own. Records made before Init wait in a queue of at
/// most kMaxQueued (the oldest are dropped); with TrackStatus::Stop nothing is kept. Replies are not read
/// and failed posts are not retried: analytics never stalls or stops the game.
///
/// Automatic event names: "app_start", "app_end", "app_install" (once per installation, remembered in the
/// stored preference "analytics.installed"), "scene_load" and "scene_unload" (property "scene"). The
/// headless client has no crash hook, so AppCrash is accepted and never reported.
class HttpAnalyticsSdk final : public IAnalyticsSdk {
public:
    static constexpr std::size_t kMaxQueued = 256;
    /// Time-out of one post, in seconds.
    static constexpr double kPostTimeoutSeconds = 10;

    void SetTrackStatus(TrackStatus status) override;
    void Init(const AnalyticsConfig& config) override;
    void SetDistinctId(const std::string& distinctId) override;
    void ClearSuperProperties() override;
    void SetSuperProperties(const Properties& properties) override;
    void UserSetOnce(const Properties& properties) override;
    void EnableAutoTrack(AutoTrackEvent events) override;
    void Track(const std::string& eventName, const Properties& properties) override;
    void NotifyAutoEvent(AutoTrackEvent kind, const std::string& sceneName) override;

    bool IsInitialized() const { return m_initialized; }
    const AnalyticsConfig& Config() const { return m_config; }

private:
    void Record(std::string recordJson);
    void Post(const std::string& recordsJson);
    std::string Stamp(const char* type, const std::string* eventName, const Properties& properties) const;

    TrackStatus m_status = TrackStatus::Normal;
    AnalyticsConfig m_config;
    bool m_initialized = false;
    std::string m_distinctId;
    Properties m_super;
    AutoTrackEvent m_auto = AutoTrackEvent::None;
    std::deque<std::string> m_queue;  // records (JSON) made before Init
};

}  // namespace analytics
