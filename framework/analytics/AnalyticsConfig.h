// What the analytics SDK is told: collector configuration, tracking status, automatic events, properties.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace analytics {

/// Whether the SDK records and sends anything.
enum class TrackStatus {
    Normal,  ///< events are recorded and sent
    Stop,    ///< nothing is recorded or sent; queued records are dropped
};

/// Kinds of automatic events, combined as flags.
enum class AutoTrackEvent : int {
    None = 0,
    AppStart = 1,
    AppEnd = 2,
    AppCrash = 4,
    AppInstall = 8,
    SceneLoad = 16,
    SceneUnload = 32,
    All = 63,
};
constexpr AutoTrackEvent operator|(AutoTrackEvent a, AutoTrackEvent b) {
    return static_cast<AutoTrackEvent>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(AutoTrackEvent set, AutoTrackEvent flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

/// One property value of an event or a user.
using PropertyValue = std::variant<bool, std::int64_t, double, std::string>;
/// Properties by name.
using Properties = std::map<std::string, PropertyValue>;

/// One configuration entry of the SDK's component.
struct AnalyticsConfig {
    std::string appId;      ///< the project the collector files the records under
    std::string serverUrl;  ///< base address of the collector; empty: records go nowhere
};

}  // namespace analytics
