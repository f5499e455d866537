/*
 * Answers health checks from a status, body and delay that SetHealth can change while the peer
 * runs, and keeps a copy of what reaches the fallback. The handlers, SetHealth and Received share
 * one state under one mutex, so a test can change or read it while requests arrive.
 */
#include "peers/AnalyticsCollector.h"

#include <mutex>
#include <stdexcept>

namespace vtest {

struct AnalyticsCollector::State {
    mutable std::mutex mutex;
    double delay = 0;
    std::string body;
    int status = 200;
    std::vector<PeerRequest> received;
};

AnalyticsCollector::AnalyticsCollector(double healthDelaySeconds, std::string healthBody, int healthStatus)
    : m_state(std::make_unique<State>()) {
    SetHealth(healthDelaySeconds, std::move(healthBody), healthStatus);
    Route("GET", "/health-check", [this](const PeerRequest&) {
        std::lock_guard lock(m_state->mutex);
        PeerResponse r;
        r.status = m_state->status;
        r.body = m_state->body;
        r.contentType = "text/plain";
        // The delay travels in the response instead of being slept here, so the mutex is free
        // again before the wait.
        r.delaySeconds = m_state->delay;
        return r;
    });
    Fallback([this](const PeerRequest& req) {
        std::lock_guard lock(m_state->mutex);
        m_state->received.push_back(req);
        PeerResponse r;
        r.body = "ok";
        r.contentType = "text/plain";
        return r;
    });
    if (!Start()) throw std::runtime_error("AnalyticsCollector: cannot listen on 127.0.0.1");
}

AnalyticsCollector::~AnalyticsCollector() {
    // The handlers use m_state, which is destroyed before the base class, so serving has to end
    // here.
    Stop();
}

void AnalyticsCollector::SetHealth(double delaySeconds, std::string body, int status) {
    std::lock_guard lock(m_state->mutex);
    m_state->delay = delaySeconds;
    m_state->body = std::move(body);
    m_state->status = status;
}

std::vector<PeerRequest> AnalyticsCollector::Received() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}

}  // namespace vtest
