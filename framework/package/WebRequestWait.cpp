#include "framework/package/WebRequestWait.h"

namespace Vorlin {

struct WebRequestWait::State {
    bool done = false;
    engine::HttpResponse response;
};

WebRequestWait::WebRequestWait(engine::HttpRequest request, engine::HttpClient& client)
    : m_state(std::make_shared<State>()), m_client(&client) {
    // The state is shared with the callback so a reply racing the wait's destruction writes nowhere harmful.
    m_id = client.Send(std::move(request), [state = m_state](const engine::HttpResponse& r) {
        state->response = r;
        state->done = true;
    });
}

WebRequestWait::~WebRequestWait() {
    if (!m_state->done) m_client->Cancel(m_id);
}

bool WebRequestWait::IsDone() const {
    return m_state->done;
}

const engine::HttpResponse& WebRequestWait::Response() const {
    return m_state->response;
}

engine::HttpResponse WebRequestWait::TakeResponse() {
    return std::move(m_state->response);
}

}  // namespace Vorlin
