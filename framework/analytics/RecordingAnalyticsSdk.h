// An analytics SDK that only remembers what it was told, for tests of the code that reports analytics.
#pragma once

#include <string>
#include <vector>

#include "framework/analytics/IAnalyticsSdk.h"

namespace analytics {

/// Records every call in order (`calls`, e.g. "SetTrackStatus", "Init") and keeps the resulting state.
/// Tests install it with AnalyticsSdk::SetDefault.
class RecordingAnalyticsSdk final : public IAnalyticsSdk {
public:
    struct TrackedEvent {
        std::string name;
        Properties properties;  ///< the event's own properties, without the super properties
    };

    void SetTrackStatus(TrackStatus status) override;
    void Init(const AnalyticsConfig& config) override;
    void SetDistinctId(const std::string& distinctId) override;
    void ClearSuperProperties() override;
    void SetSuperProperties(const Properties& properties) override;
    void UserSetOnce(const Properties& properties) override;
    void EnableAutoTrack(AutoTrackEvent events) override;
    void Track(const std::string& eventName, const Properties& properties) override;
    void NotifyAutoEvent(AutoTrackEvent kind, const std::string& sceneName) override;

    std::vector<std::string> calls;
    TrackStatus status = TrackStatus::Normal;
    AnalyticsConfig config;
    int initCount = 0;
    std::string distinctId;
    Properties superProperties;
    Properties userSetOnce;
    AutoTrackEvent autoTrack = AutoTrackEvent::None;
    std::vector<TrackedEvent> events;
    std::vector<std::pair<AutoTrackEvent, std::string>> autoEvents;
};

}  // namespace analytics
