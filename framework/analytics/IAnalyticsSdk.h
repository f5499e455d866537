// The analytics SDK as the client uses it: a collector address, a status switch, identities, properties,
// automatic events and named events.
#pragma once

#include <string>

#include "framework/analytics/AnalyticsConfig.h"

namespace analytics {

/// An analytics SDK. The client reaches the process's instance through AnalyticsSdk::Default(). Main thread
/// only. Nothing here reports failures to the caller: analytics never stops the game.
class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;

    virtual void SetTrackStatus(TrackStatus status) = 0;
    /// Starts the SDK with one configuration (its collector address included). Records made before are
    /// sent now.
    virtual void Init(const AnalyticsConfig& config) = 0;
    /// The identity every later record carries.
    virtual void SetDistinctId(const std::string& distinctId) = 0;
    virtual void ClearSuperProperties() = 0;
    /// Properties attached to every later event (a later value of a name replaces the earlier one).
    virtual void SetSuperProperties(const Properties& properties) = 0;
    /// User properties that the collector keeps only where not set before.
    virtual void UserSetOnce(const Properties& properties) = 0;
    /// Switches automatic events on; app start and first install are reported at once when switched on.
    virtual void EnableAutoTrack(AutoTrackEvent events) = 0;
    /// A named event with its properties (over the super properties).
    virtual void Track(const std::string& eventName, const Properties& properties) = 0;
    /// An automatic event seen by the SDK's component (app end, scene load and unload); reported only when
    /// its kind is switched on. `sceneName` is empty for app events.
    virtual void NotifyAutoEvent(AutoTrackEvent kind, const std::string& sceneName) = 0;
};

}  // namespace analytics
