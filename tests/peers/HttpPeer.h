// A loopback HTTP(S) server for tests: routes answered by plain functions, with delays and cut-short replies.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

struct PeerRequest {
    std::string method;                              ///< "GET", "POST", ...
    std::string path;                                ///< without the query
    std::multimap<std::string, std::string> params;  ///< query and form fields
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// First header of that name (case-insensitive), or empty.
    std::string Header(const std::string& name) const;
};

struct PeerResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    /// Waits this long before answering; Stop() cuts the wait short.
    double delaySeconds = 0;
    /// When >= 0: announces the whole body's length but sends only this many bytes, then drops the
    /// connection.
    long truncateAfter = -1;
};

/// Listens on 127.0.0.1 at an ephemeral port, on its own threads, from Start() to Stop() (or destruction).
/// Routes and handlers may change while it runs; handlers run on the server's threads. Connections are not
/// kept alive, so Stop never waits on an idle client.
class HttpPeer {
public:
    using Handler = std::function<PeerResponse(const PeerRequest&)>;

    HttpPeer();
    virtual ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    /// Answers `method` requests to exactly `path`.
    void Route(const std::string& method, const std::string& path, Handler handler);
    /// Answers everything no route takes (default: 404).
    void Fallback(Handler handler);

    /// Plain HTTP. False when the port could not be bound.
    bool Start();
    /// HTTPS with this certificate and key (PEM files).
    bool StartTls(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);
    /// Ends delays, stops listening and joins the server threads. Idempotent; subclasses call it first in
    /// their destructors so no handler runs into a half-destroyed object.
    void Stop();

    int Port() const;
    /// "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string BaseUrl(const std::string& path = "") const;

    /// Requests received for `path` (any method) / in total.
    int RequestCount(const std::string& path) const;
    int TotalRequests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vtest
