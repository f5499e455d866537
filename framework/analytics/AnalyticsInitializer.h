// Starts analytics once per process on the collector that answers its health check fastest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/analytics/AnalyticsConfig.h"
#include "framework/core/SingletonBehaviour.h"

namespace analytics {

/// Lives on the analytics SDK's object (its object template holds both components). `Initialize` probes
/// every collector of ServerList at once (GET server + "/health-check", which must answer exactly "ok"
/// within kHealthCheckTimeoutSeconds), points the SDK's first configuration at the fastest, and starts the
/// SDK. Failing, slow or wrong collectors are not chosen; when none answers, the first entry is used. An
/// empty list logs one Warn line and starts the SDK without a collector. No probe result is logged.
class AnalyticsInitializer : public Vorlin::SingletonBehaviour<AnalyticsInitializer> {
public:
    static constexpr const char* kTypeName = "AnalyticsInitializer";
    /// Time-out of one health check, in seconds.
    static constexpr double kHealthCheckTimeoutSeconds = 5;

    /// Base addresses of the collectors (set in the object template).
    std::vector<std::string> ServerList;

    /// The SDK has been started (for the life of the process).
    bool IsInitialized() const { return m_isInitialized; }

    /// Stepwise routine: starts the SDK once; ends at once when already started.
    engine::Routine Initialize();
    /// Stepwise routine: probes every server in parallel (routines on Vorlin.RoutineRunner) and calls
    /// reportServer (when given) with the fastest one that answered "ok", else with ServerList[0] ("" for an
    /// empty list). Of equal times the one reported first wins.
    engine::Routine SelectPrefferedServer(std::function<void(const std::string&)> reportServer);
    /// Stepwise routine: one probe; callback(seconds of real time the answer took), or -1 when the request
    /// failed, timed out, or answered anything but the body "ok".
    static engine::Routine HealthCheckServer(std::string server, std::function<void(float)> callback);

    /// The user properties set once at start: empty.
    static Properties TkUserSetOnce();
    /// The common properties of every event: empty; `scene` is not used.
    static Properties TkProperty(const std::string& scene);

private:
    bool m_isInitialized = false;
    bool m_running = false;  // an Initialize is between its first step and its end
};

}  // namespace analytics
