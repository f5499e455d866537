// A loopback analytics collector: a health check with a chosen delay and body, and a record of posts.
#pragma once

#include <string>
#include <vector>

#include "peers/HttpPeer.h"

namespace vtest {

/// GET "/health-check" answers `healthBody` (default "ok") with `healthStatus` after `healthDelaySeconds`;
/// every other request is recorded and answered 200 "ok". Started by the constructor.
class AnalyticsCollector : public HttpPeer {
public:
    explicit AnalyticsCollector(double healthDelaySeconds = 0, std::string healthBody = "ok",
                                int healthStatus = 200);
    ~AnalyticsCollector() override;

    void SetHealth(double delaySeconds, std::string body, int status = 200);
    int HealthChecks() const { return RequestCount("/health-check"); }
    /// Everything received apart from health checks, oldest first.
    std::vector<PeerRequest> Received() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace vtest
