// HTTP requests that run while the frame goes on and complete on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"

namespace engine {

/// Identifies one request of one client; 0 is never used.
using HttpRequestId = std::uint64_t;

/// An HTTP client over non-blocking transfers. Nothing runs in the background: Poll() moves every transfer
/// forward and then calls the callbacks of the requests that ended, in the order they ended, on the calling
/// (main) thread. The engine polls every live client once per frame (PollNetwork, at the start of the frame);
/// tests call Poll themselves. Each request ends exactly once: with its callback, unless it was cancelled.
/// https verifies the server's certificate and host name against the system's trust store (or the CA file
/// set here). Main thread only. Callbacks may send, abort and cancel requests; destroying the client inside a
/// callback is allowed too, and ends the Poll at once (the remaining callbacks never run). An exception
/// escaping a callback is logged as an Exception line and the other callbacks still run.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();  ///< Cancels every request: no callback runs afterwards.
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The process-wide client used by the engine's services.
    static HttpClient& Shared();

    /// Starts a request; the callback (may be empty) runs inside a later Poll. A request that cannot start
    /// (a bad URL) also reports through its callback, in the next Poll.
    HttpRequestId Send(HttpRequest request, Callback callback);

    /// Stops a request; its callback runs in the next Poll with HttpResult::Aborted. Unknown or finished ids
    /// are ignored.
    void Abort(HttpRequestId id);
    /// Stops a request without calling its callback (its owner is going away).
    void Cancel(HttpRequestId id);
    void CancelAll();

    /// True while the request has not been reported (it may already be waiting for the next Poll).
    bool IsPending(HttpRequestId id) const;
    /// Progress of a pending request; zeros for unknown ids, which include requests already reported (a
    /// transfer that ends inside a Poll is reported in that same Poll).
    HttpProgress Progress(HttpRequestId id) const;
    int PendingCount() const;

    /// Moves transfers forward and reports the requests that ended. Never blocks.
    void Poll();

    /// CA bundle (PEM file) trusted for https instead of the system's; empty restores the system's.
    void SetCaFile(std::string path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
