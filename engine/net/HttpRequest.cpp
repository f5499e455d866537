/*
 * Builds requests and reads results without doing any network work. The factory functions fill an
 * HttpRequest, with PostForm passing its encoded form through Post, and the response helpers look
 * up headers and turn a result into a readable message.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>

namespace engine {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. Only
// ASCII letters are folded, which is enough for header names.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
// give "%C3%A9". The loop variable is unsigned because a negative char would index outside kHex
// after the shift.
void FormEscape(const std::string& in, std::string& out) {
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : in) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
}

}  // namespace

void HttpForm::AddField(std::string name, std::string value) {
    m_fields.emplace_back(std::move(name), std::move(value));
}

// Fields keep the order they were added in and repeated names are all sent. The field "a b" with
// value "1&2" becomes "a+b=1%262"; escaping & and = inside the text is what keeps the separators
// unambiguous.
std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : m_fields) {
        // Every field writes at least its "=", so the output is non-empty from the second field
        // on, even when the first name and value are both empty.
        if (!out.empty()) out.push_back('&');
        FormEscape(name, out);
        out.push_back('=');
        FormEscape(value, out);
    }
    return out;
}

// Leaves the method at the default that HttpRequest declares.
HttpRequest HttpRequest::Get(std::string url, double timeoutSeconds) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeoutSeconds = timeoutSeconds;
    return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpForm& form, double timeoutSeconds) {
    return Post(std::move(url), form.Encode(), "application/x-www-form-urlencoded", timeoutSeconds);
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType,
                              double timeoutSeconds) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.timeoutSeconds = timeoutSeconds;
    return r;
}

// Returns the first match when a name is repeated. An empty result can mean a missing header or
// one with an empty value.
std::string HttpResponse::Header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
        if (EqualsIgnoreCase(n, name)) return v;
    }
    return {};
}

// The status line is preferred because it carries the server's own wording; the bare number stands
// in when there is none. An aborted request uses the same message field as a connection failure.
std::string HttpResponse::Error() const {
    switch (result) {
        case HttpResult::Success:
            return {};
        case HttpResult::ProtocolError:
            return statusLine.empty() ? "HTTP status " + std::to_string(status) : statusLine;
        case HttpResult::ConnectionError:
        case HttpResult::Aborted:
            return transportMessage.empty() ? ToString(transportError) : transportMessage;
    }
    return {};
}

// An unknown total is stored as -1, so it gives 0 and never divides. The clamp covers a count that
// passes the announced total: 512 of 2048 gives 0.25, and 3000 of 2048 gives 1.
float HttpProgress::DownloadFraction() const {
    if (downloadTotal <= 0) return 0.0f;
    return std::clamp(static_cast<float>(downloaded) / static_cast<float>(downloadTotal), 0.0f, 1.0f);
}

const char* ToString(TransportError error) {
    switch (error) {
        case TransportError::None:
            return "none";
        case TransportError::BadUrl:
            return "bad URL";
        case TransportError::Resolve:
            return "cannot resolve host";
        case TransportError::Connect:
            return "cannot connect";
        case TransportError::TimedOut:
            return "timed out";
        case TransportError::Tls:
            return "TLS failure";
        case TransportError::Truncated:
            return "reply cut short";
        case TransportError::TooLarge:
            return "reply too large";
        case TransportError::Other:
            return "transfer failed";
    }
    // Reached only by a value outside the enum. With no default case in the switch, compilers can
    // warn when a new enumerator is left out.
    return "transfer failed";
}

}  // namespace engine
