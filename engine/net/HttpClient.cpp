/*
 * Runs HTTP transfers on one curl multi handle and reports their results from Poll, on the
 * caller's thread. Send prepares a Transfer and puts it in `active`; Poll lets curl call the body,
 * header and progress hooks, which fill that Transfer, then moves ended ones to `finished` and
 * calls their callbacks. Requests that fail to start or are aborted go straight to `finished`, so
 * they report by the same path. A Transfer is owned by exactly one of the two containers until
 * Poll takes it out, and curl keeps raw pointers into it all that time.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/net/PollRegistry.h"

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kReceiveBufferBytes = 256 * 1024;

// curl_global_init has to run before other curl calls, and call_once keeps it to a single run
// however many clients are made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// tooLarge is tested before the code because OnBody stops an oversized reply by refusing its data,
// which curl reports as a plain write error. By code alone that would end up as Other.
TransportError Classify(CURLcode code, bool tooLarge) {
    if (tooLarge) return TransportError::TooLarge;
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return TransportError::BadUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransportError::Resolve;
        case CURLE_COULDNT_CONNECT:
            return TransportError::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return TransportError::TimedOut;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return TransportError::Tls;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
            return TransportError::Truncated;
        case CURLE_FILESIZE_EXCEEDED:
            return TransportError::TooLarge;
        default:
            return TransportError::Other;
    }
}

// Lets curl's own parser judge the URL, so this check and the later transfer agree on what the URL
// means. With no flags set, a URL without a scheme, such as "example/a", is refused rather than
// guessed at. The scheme string is allocated by curl and must go back through curl_free, which
// accepts null.
bool IsHttpUrl(const std::string& url) {
    CURLU* u = curl_url();
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    if (ok) {
        char* scheme = nullptr;
        ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme &&
             (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
        curl_free(scheme);
    }
    curl_url_cleanup(u);
    return ok;
}

// Header names are case-insensitive, so "CONTENT-TYPE" matches too. Only ASCII letters are folded,
// which keeps the result independent of the locale.
bool IsContentType(const std::string& name) {
    static constexpr std::string_view kName = "content-type";
    if (name.size() != kName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != kName[i]) return false;
    }
    return true;
}

// Also strips the line ending curl leaves on header lines: " text/html\r\n" gives "text/html".
// Input made only of blanks gives an empty string.
std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

struct HttpClient::Impl {
    // Held by unique_ptr so that its address never changes while it moves between containers: curl
    // stores pointers to the object, its error buffer and its request body.
    struct Transfer {
        HttpRequestId id = 0;
        std::uint64_t finishOrder = 0;  // when it joined `finished`
        HttpRequest request;
        Callback callback;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpResponse response;
        HttpProgress progress;
        bool tooLarge = false;
        bool sinkRefused = false;
        std::size_t received = 0;  // body bytes, whether kept or handed to the request's sink
        char errorBuffer[CURL_ERROR_SIZE] = {};

        // The easy handle goes first because it still refers to the header list. It must already
        // be off the multi handle, which Detach and CancelAll see to.
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
        }
    };

    CURLM* multi = nullptr;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> active;  // attached to the multi handle
    std::deque<std::unique_ptr<Transfer>> finished;                       // reported by the next Poll
    HttpRequestId nextId = 1;
    std::uint64_t nextFinishOrder = 1;
    std::string caFile;
    // Poll copies this pointer, so the flag can still be read after a callback has destroyed the
    // client and this Impl with it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::uint64_t pollKey = 0;

    // Returning anything but n makes curl fail the transfer. The limit is checked before the bytes
    // are taken, and reaching it exactly is allowed: with a limit of 100 and 90 received, a piece
    // of 10 passes and one of 11 fails.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        auto& body = t->response.body;
        if (t->received + n > t->request.maxBodyBytes) {
            t->tooLarge = true;
            return 0;  // fails the transfer with a write error
        }
        t->received += n;
        // With a sink the body goes there piece by piece and response.body stays empty, even on
        // success.
        if (t->request.bodySink) {
            bool taken = false;
            try {
                taken = t->request.bodySink(reinterpret_cast<const std::uint8_t*>(data), n);
            } catch (...) {
                // Nothing may unwind through curl's frames; a sink that throws refuses the body.
            }
            if (taken) return n;
            t->sinkRefused = true;
            return 0;
        }
        // On the first piece, room for the whole body is reserved to avoid repeated growth. The
        // length is the server's claim, so it is used only when known, positive and within the
        // limit; otherwise the vector just grows.
        if (body.empty()) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
                length > 0 && static_cast<size_t>(length) <= t->request.maxBodyBytes) {
                body.reserve(static_cast<size_t>(length));
            }
        }
        body.insert(body.end(), data, data + n);
        return n;
    }

    // curl passes one complete header line per call. The line is split at its first colon, so
    // "Host: a:80" becomes "Host" and "a:80". The blank line that ends the headers matches neither
    // branch and is skipped. Repeated names are kept as separate entries in the order they came.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            // A new reply begins (after a redirect or an interim 100): only the last one counts.
            t->response.statusLine = Trim(line);
            t->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            t->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return n;
    }

    // curl gives 0 for a total it does not know, which is stored as -1 to tell it apart from a
    // real size. Returning 0 lets the transfer go on.
    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow) {
        auto* t = static_cast<Transfer*>(user);
        t->progress.downloaded = dlNow;
        t->progress.downloadTotal = dlTotal > 0 ? dlTotal : -1;
        t->progress.uploaded = ulNow;
        t->progress.uploadTotal = ulTotal > 0 ? ulTotal : -1;
        return 0;
    }

    // Configures the easy handle; false when the request cannot start.
    bool Prepare(Transfer& t) {
        const HttpRequest& r = t.request;
        if (!IsHttpUrl(r.url)) return false;
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Both the first URL and every redirect target are held to http and https; IsHttpUrl has
        // seen only the first.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        // Keeps curl from using signals for timeouts, which would affect the whole process.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "vorlin");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        // Lets curl refuse a reply whose announced length is over the limit before any body
        // arrives. OnBody catches replies that announce no length.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        if (r.timeoutSeconds > 0) {
            long ms = static_cast<long>(r.timeoutSeconds * 1000.0);
            // curl reads 0 as "no timeout", so a tiny positive value is raised to 1 ms: 0.0004 s
            // would otherwise be cut to 0 and wait without limit. A timeout of zero or less sets
            // no option at all.
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms > 0 ? ms : 1L);
        }

        const bool sendsBody = r.method == HttpMethod::Post || r.method == HttpMethod::Put;
        switch (r.method) {
            case HttpMethod::Get:
                break;
            case HttpMethod::Post:
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                break;
            case HttpMethod::Put:
                // PUT is set up as a POST so the body can be sent from memory, and only the method
                // name is replaced.
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
                break;
            case HttpMethod::Delete:
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
            case HttpMethod::Head:
                curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
                break;
        }
        if (sendsBody) {
            // curl does not copy this data, so it must be the body stored in the Transfer, which
            // outlives the handle. The size is given explicitly because a body may contain zero
            // bytes, where curl would otherwise stop counting.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }

        bool hasContentType = false;
        for (const auto& [name, value] : r.headers) {
            if (name.find_first_of(":\r\n") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos)
                continue;  // a header that would split the request is dropped
            // Noted only for headers that are really sent, so a dropped Content-Type still lets
            // the request's contentType field take its place. A caller's own header wins over that
            // field.
            hasContentType = hasContentType || IsContentType(name);
            t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        }
        if (sendsBody && !hasContentType && !r.contentType.empty() &&
            r.contentType.find_first_of("\r\n") == std::string::npos) {
            t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
        }
        // No "Expect: 100-continue" round trip before a body.
        t.headers = curl_slist_append(t.headers, "Expect:");
        // curl keeps the pointer rather than a copy, so the list is freed by the Transfer's
        // destructor and not here.
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    // Turns curl's outcome into the response and must run while the easy handle exists. A reply
    // with status 400 or more is a ProtocolError but keeps its body and headers: a 404 page can
    // still be read, while a 302 left unfollowed would count as Success.
    void Complete(Transfer& t, CURLcode code) {
        auto& resp = t.response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        resp.status = status;
        if (code == CURLE_OK && status > 0) {
            resp.result = status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
            resp.transportError = TransportError::None;
            // The final figures come from the bytes OnBody accepted, so a finished request has
            // equal downloaded and total values even when the server gave no length.
            t.progress.downloaded = static_cast<std::int64_t>(t.received);
            t.progress.downloadTotal = t.progress.downloaded;
            return;
        }
        resp.result = HttpResult::ConnectionError;
        // An OK code reaches this point only when no HTTP status was received, which is still a
        // failure for the caller.
        resp.transportError = code == CURLE_OK ? TransportError::Other : Classify(code, t.tooLarge);
        if (resp.transportError == TransportError::TooLarge) {
            resp.transportMessage = "reply larger than " + std::to_string(t.request.maxBodyBytes) + " bytes";
        } else if (t.sinkRefused) {
            resp.transportError = TransportError::Other;
            resp.transportMessage = "the receiver of the reply body refused it";
        } else {
            // The buffer holds curl's detailed message when it wrote one; the general text for the
            // code is the fallback.
            resp.transportMessage = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
        resp.body.clear();  // a partial body must never pass for the reply
    }

    // The order number rises with each entry and entries join at the back, so `finished` stays
    // sorted by it. Poll's boundary test depends on that.
    void Finish(std::unique_ptr<Transfer> t) {
        t->finishOrder = nextFinishOrder++;
        finished.push_back(std::move(t));
    }

    // Takes a transfer off the multi handle and hands over its ownership; null means the id is not
    // active. Dropping the result ends the request without a report.
    std::unique_ptr<Transfer> Detach(HttpRequestId id) {
        auto it = active.find(id);
        if (it == active.end()) return nullptr;
        auto t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        return t;
    }
};

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {
    GlobalInit();
    m_impl->multi = curl_multi_init();
    // The second function tells the registry whether there is work. It counts finished requests
    // too, since those still need a Poll to be reported.
    m_impl->pollKey = netdetail::RegisterPoll([this] { Poll(); }, [this] { return PendingCount() > 0; });
}

HttpClient::~HttpClient() {
    // Unregistering comes first because the registered functions capture this. The transfers must
    // then leave the multi handle before it is cleaned up.
    netdetail::UnregisterPoll(m_impl->pollKey);
    *m_impl->alive = false;
    CancelAll();
    curl_multi_cleanup(m_impl->multi);
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

// Never calls the callback itself: failures are queued like any other result, so the caller has
// the id in hand before the report comes.
HttpRequestId HttpClient::Send(HttpRequest request, Callback callback) {
    netdetail::EnsurePolled();
    auto t = std::make_unique<Impl::Transfer>();
    t->id = m_impl->nextId++;
    t->request = std::move(request);
    t->callback = std::move(callback);
    // Copied now because t is moved away before the id is returned.
    const HttpRequestId id = t->id;
    if (!m_impl->Prepare(*t)) {
        t->response.result = HttpResult::ConnectionError;
        t->response.transportError = TransportError::BadUrl;
        t->response.transportMessage = "not an http or https URL: " + t->request.url;
        m_impl->Finish(std::move(t));
        return id;
    }
    if (curl_multi_add_handle(m_impl->multi, t->easy) != CURLM_OK) {
        t->response.result = HttpResult::ConnectionError;
        t->response.transportError = TransportError::Other;
        t->response.transportMessage = "cannot start the transfer";
        m_impl->Finish(std::move(t));
        return id;
    }
    m_impl->active.emplace(id, std::move(t));
    return id;
}

// Acts only on active transfers. One already in `finished` keeps its true result, so a request
// that completed is not reported as aborted.
void HttpClient::Abort(HttpRequestId id) {
    auto t = m_impl->Detach(id);
    if (!t) return;
    // Drops any headers and body received so far, so the callback cannot take a partial reply for
    // a whole one.
    t->response = HttpResponse{};
    t->response.result = HttpResult::Aborted;
    t->response.transportMessage = "Request aborted";
    m_impl->Finish(std::move(t));
}

void HttpClient::Cancel(HttpRequestId id) {
    // The Transfer returned here is destroyed at once, and its callback with it. If the request
    // was not active it may be waiting in `finished`, where it must be removed to keep it from
    // being reported.
    if (m_impl->Detach(id)) return;
    auto& f = m_impl->finished;
    for (auto it = f.begin(); it != f.end(); ++it) {
        if ((*it)->id == id) {
            f.erase(it);
            return;
        }
    }
}

void HttpClient::CancelAll() {
    for (auto& [id, t] : m_impl->active)
        curl_multi_remove_handle(m_impl->multi, t->easy);
    m_impl->active.clear();
    m_impl->finished.clear();
}

// A request is no longer pending inside its own callback, because Poll takes it out of `finished`
// first.
bool HttpClient::IsPending(HttpRequestId id) const {
    if (m_impl->active.count(id)) return true;
    for (const auto& t : m_impl->finished) {
        if (t->id == id) return true;
    }
    return false;
}

HttpProgress HttpClient::Progress(HttpRequestId id) const {
    if (auto it = m_impl->active.find(id); it != m_impl->active.end()) return it->second->progress;
    for (const auto& t : m_impl->finished) {
        if (t->id == id) return t->progress;
    }
    return {};
}

int HttpClient::PendingCount() const {
    return static_cast<int>(m_impl->active.size() + m_impl->finished.size());
}

// Read when a request is prepared, so it affects later Sends and not transfers already under way.
void HttpClient::SetCaFile(std::string path) {
    m_impl->caFile = std::move(path);
}

void HttpClient::Poll() {
    Impl& impl = *m_impl;
    if (!impl.active.empty()) {
        int running = 0;
        // Does whatever work is possible without waiting; the body, header and progress hooks run
        // inside this call.
        curl_multi_perform(impl.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Impl::Transfer* raw = nullptr;
            // Gets back the Transfer pointer stored with CURLOPT_PRIVATE, which leads from curl's
            // handle to the id without a search.
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
            if (!raw) continue;
            const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
            impl.Complete(*raw, code);
            if (auto t = impl.Detach(raw->id)) impl.Finish(std::move(t));
        }
    }

    // Only what had ended before the callbacks start is reported now; requests that end inside a callback
    // (aborts, bad URLs) wait for the next Poll, so a callback never runs nested inside a Send.
    auto alive = impl.alive;
    // If the next number is 8, entries up to 7 are reported now. A callback that aborts another
    // request adds number 8, which fails the test and ends the loop.
    const std::uint64_t boundary = impl.nextFinishOrder;
    while (!impl.finished.empty() && impl.finished.front()->finishOrder < boundary) {
        // Taken out before the call, so the callback may cancel requests or destroy the client
        // while its own Transfer and response stay valid.
        auto t = std::move(impl.finished.front());
        impl.finished.pop_front();
        if (!t->callback) continue;
        try {
            t->callback(t->response);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("HttpClient callback: ") + e.what());
        } catch (...) {
            Debug::LogException("HttpClient callback: unknown exception");
        }
        // The client may be gone by now, so the copied flag is read before impl is touched again.
        if (!*alive) return;
    }
}

}  // namespace engine
