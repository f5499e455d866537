// What to ask of an HTTP server and what came back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post, Put, Delete, Head };

/// Ordered name/value fields sent as an application/x-www-form-urlencoded body.
class HttpForm {
public:
    void AddField(std::string name, std::string value);
    /// "a=1&b=x+y": fields in the order added, bytes outside A-Z a-z 0-9 - . _ * as %XX, spaces as '+'.
    std::string Encode() const;
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return m_fields; }

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

/// Takes a piece of a reply body as it arrives; false (or an exception) fails the transfer
/// (TransportError::Other).
using HttpBodySink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    /// Extra request headers, sent in this order ("Content-Type" here overrides the body's type).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  ///< bytes sent with Post and Put
    std::string contentType;
    /// Whole-transfer limit in seconds (connect, send and receive); 0 means none.
    double timeoutSeconds = 0;
    /// Largest reply body accepted; a larger one fails the request with TransportError::TooLarge.
    std::size_t maxBodyBytes = 512u << 20;
    /// When set, the reply body goes here piece by piece, on the main thread inside the poll, instead of
    /// into HttpResponse::body (which then stays empty): a large download need not be held in memory. Every
    /// reply that has a body passes through, an error status's too, and a transfer that fails has passed
    /// only a part: the receiver keeps the bytes only once the reply is Ok(). Bodies of redirects are
    /// skipped. maxBodyBytes still applies.
    HttpBodySink bodySink;

    static HttpRequest Get(std::string url, double timeoutSeconds = 0);
    /// A form POST (Content-Type application/x-www-form-urlencoded).
    static HttpRequest PostForm(std::string url, const HttpForm& form, double timeoutSeconds = 0);
    /// A POST of raw bytes with the given content type.
    static HttpRequest Post(std::string url, std::string body, std::string contentType,
                            double timeoutSeconds = 0);
};

/// How a request ended. A server's error status is a reply (ProtocolError), kept apart from failures to get
/// one (ConnectionError, with the transport error set).
enum class HttpResult {
    Success,          ///< the server replied with a status below 400
    ProtocolError,    ///< the server replied with a status of 400 or above; the body is the server's
    ConnectionError,  ///< no complete reply: see HttpResponse::transportError
    Aborted,          ///< HttpClient::Abort was called
};

enum class TransportError {
    None,
    BadUrl,     ///< malformed URL or a scheme other than http/https
    Resolve,    ///< the host name did not resolve
    Connect,    ///< the connection was refused or could not be made
    TimedOut,   ///< the request's time-out passed
    Tls,        ///< TLS failed, the server's certificate was not trusted included
    Truncated,  ///< the connection ended before the whole reply arrived
    TooLarge,   ///< the reply body is larger than maxBodyBytes
    Other,
};

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    /// The final reply's status code; 0 when no reply status was received.
    long status = 0;
    /// The final reply's status line, e.g. "HTTP/1.1 404 Not Found".
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
    TransportError transportError = TransportError::None;
    /// Describes the failure (transport errors and aborts), empty otherwise.
    std::string transportMessage;

    bool Ok() const { return result == HttpResult::Success; }
    std::string Text() const { return std::string(body.begin(), body.end()); }
    /// First header of that name (ASCII case-insensitive), or empty.
    std::string Header(const std::string& name) const;
    /// Empty on success; else the transport message, or the status line for a server error.
    std::string Error() const;
};

/// Bytes moved so far; totals are -1 while unknown.
struct HttpProgress {
    std::int64_t downloaded = 0;
    std::int64_t downloadTotal = -1;
    std::int64_t uploaded = 0;
    std::int64_t uploadTotal = -1;
    /// downloaded / downloadTotal in [0, 1]; 0 while the total is unknown.
    float DownloadFraction() const;
};

const char* ToString(TransportError error);

}  // namespace engine
