/*
 * Each override first appends its own name to `calls`, then folds its arguments into plain public
 * fields, so a test can check both the order of the calls and the state they add up to. Nothing is
 * sent, queued or filtered: Track keeps an event even before Init or while the status is Stop.
 */
#include "framework/analytics/RecordingAnalyticsSdk.h"

namespace analytics {

void RecordingAnalyticsSdk::SetTrackStatus(TrackStatus s) {
    calls.emplace_back("SetTrackStatus");
    status = s;
}

void RecordingAnalyticsSdk::Init(const AnalyticsConfig& c) {
    calls.emplace_back("Init");
    config = c;
    ++initCount;
}

void RecordingAnalyticsSdk::SetDistinctId(const std::string& id) {
    calls.emplace_back("SetDistinctId");
    distinctId = id;
}

void RecordingAnalyticsSdk::ClearSuperProperties() {
    calls.emplace_back("ClearSuperProperties");
    superProperties.clear();
}

void RecordingAnalyticsSdk::SetSuperProperties(const Properties& properties) {
    calls.emplace_back("SetSuperProperties");
    for (const auto& [name, value] : properties)
        superProperties[name] = value;
}

void RecordingAnalyticsSdk::UserSetOnce(const Properties& properties) {
    calls.emplace_back("UserSetOnce");
    // `emplace` leaves a name that is already there alone: level=1 followed by level=2 keeps 1,
    // where SetSuperProperties would end with 2.
    for (const auto& [name, value] : properties)
        userSetOnce.emplace(name, value);
}

void RecordingAnalyticsSdk::EnableAutoTrack(AutoTrackEvent events) {
    calls.emplace_back("EnableAutoTrack");
    // Kinds add up over calls; a later call does not switch off an earlier kind.
    autoTrack = autoTrack | events;
}

void RecordingAnalyticsSdk::Track(const std::string& eventName, const Properties& properties) {
    calls.emplace_back("Track");
    events.push_back({eventName, properties});
}

void RecordingAnalyticsSdk::NotifyAutoEvent(AutoTrackEvent kind, const std::string& sceneName) {
    calls.emplace_back("NotifyAutoEvent");
    autoEvents.emplace_back(kind, sceneName);
}

}  // namespace analytics
