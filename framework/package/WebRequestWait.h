// A routine wait for one HTTP request: `WebRequestWait req(HttpRequest::Get(url, 10)); co_await req;`.
#pragma once

#include <memory>

#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"

namespace Vorlin {

/// Sends the request when constructed (so requests made in one frame run side by side) and ends the wait
/// in the first routine phase after the reply arrived; the reply comes through the client's poll at the
/// start of a frame. Destroying the wait before the reply (a stopped routine) cancels the request. Main
/// thread only.
class WebRequestWait final : public engine::CustomWait {
public:
    explicit WebRequestWait(engine::HttpRequest request,
                            engine::HttpClient& client = engine::HttpClient::Shared());
    ~WebRequestWait() override;
    WebRequestWait(const WebRequestWait&) = delete;
    WebRequestWait& operator=(const WebRequestWait&) = delete;

    bool KeepWaiting() override { return !IsDone(); }
    bool IsDone() const;
    /// The reply; a ConnectionError without a transport error until IsDone().
    const engine::HttpResponse& Response() const;
    /// Moves the reply out (the body of a large download is not copied); Response() is empty afterwards.
    engine::HttpResponse TakeResponse();

private:
    struct State;
    std::shared_ptr<State> m_state;
    engine::HttpClient* m_client;
    engine::HttpRequestId m_id = 0;
};

}  // namespace Vorlin
