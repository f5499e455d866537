/*
 * Runs an httplib server on a loopback port and answers its requests from handlers that can be
 * swapped while it runs. A request is copied into a PeerRequest, counted and matched to a handler
 * under the mutex; the handler's answer is then delayed, cut short or sent whole. Both start
 * methods go through Run, which binds, starts the listener thread and waits until it is up. The
 * mutex guards the handlers, the counters and the stop flag, but not the port, scheme or server
 * pointer that Run sets, so start the peer before sharing it between threads.
 */
#include "peers/HttpPeer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vtest {

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal reads b for the whole length of
    // a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A delayed reply holds its worker thread for the whole delay, so this is also how many replies
// can wait at once.
constexpr int kThreads = 24;

}  // namespace

std::string PeerRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
        if (EqualsIgnoreCase(n, name)) return v;
    }
    return {};
}

struct HttpPeer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    Handler fallback;
    std::map<std::string, int> counts;
    int total = 0;

    // Returns false when Stop() cut the wait short.
    bool Sleep(double seconds) {
        std::unique_lock lock(mutex);
        // The wait releases the mutex, so other requests proceed meanwhile. The predicate covers
        // spurious wake-ups and a stop that came before the wait began.
        return !wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        PeerRequest in;
        in.method = req.method;
        in.path = req.path;
        in.body = req.body;
        for (const auto& [k, v] : req.params)
            in.params.emplace(k, v);
        for (const auto& [k, v] : req.headers)
            in.headers.emplace_back(k, v);

        // The handler is copied under the lock and called outside it, so a slow one holds up no
        // other request, and a handler can itself call Route or RequestCount without deadlock.
        Handler handler;
        {
            std::lock_guard lock(mutex);
            // Counted before the handler and any delay, so a test can see a request whose answer
            // is still pending. Requests that end in 404 count too.
            ++counts[req.path];
            ++total;
            auto it = routes.find({req.method, req.path});
            handler = it != routes.end() ? it->second : fallback;
        }
        PeerResponse out;
        if (handler) {
            out = handler(in);
        } else {
            out.status = 404;
            out.body = "not found";
            out.contentType = "text/plain";
        }
        if (out.delaySeconds > 0 && !Sleep(out.delaySeconds)) {
            res.status = 503;
            return;
        }
        res.status = out.status;
        for (const auto& [k, v] : out.headers)
            res.set_header(k, v);
        if (out.truncateAfter >= 0) {
            // The provider runs after Serve has returned, so the body lives in a shared pointer
            // that the lambda keeps alive.
            auto body = std::make_shared<std::string>(std::move(out.body));
            // With a 10-byte body and truncateAfter 4, the reply announces 10 bytes, the first
            // call sends min(10, 4) = 4, and the next call, at offset 4, returns false.
            const size_t keep = std::min(body->size(), static_cast<size_t>(out.truncateAfter));
            res.set_content_provider(body->size(), out.contentType,
                                     [body, keep](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= keep) return false;  // drops the connection
                                         sink.write(body->data() + offset, std::min(length, keep - offset));
                                         return true;
                                     });
        } else {
            res.set_content(out.body, out.contentType.c_str());
        }
    }

    bool Run(std::unique_ptr<httplib::Server> s, bool useTls) {
        server = std::move(s);
        tls = useTls;
        if (!server->is_valid()) return false;
        server->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        server->set_keep_alive_max_count(1);
        server->set_read_timeout(5, 0);
        server->set_write_timeout(5, 0);
        // The library listens with a backlog of 5: a burst of parallel downloads overflows it, and the
        // dropped connection attempts come back only after the kernel's one-second retry.
        socket_t listening = INVALID_SOCKET;
        // This callback replaces httplib's default options, so it applies them itself. It runs
        // inside bind_to_any_port, while the captured local is still in scope.
        server->set_socket_options([&listening](socket_t sock) {
            httplib::default_socket_options(sock);
            listening = sock;
        });
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
        server->Get(".*", handler);
        server->Post(".*", handler);
        server->Put(".*", handler);
        server->Delete(".*", handler);
        server->Options(".*", handler);
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        // The socket is already listening; a second listen only raises its backlog.
        if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
        // The thread holds a bare pointer, so the server must outlive it; Stop joins the thread
        // before Impl is destroyed.
        thread = std::thread([srv = server.get()] { srv->listen_after_bind(); });
        // stop() only ends a server that is already running, so wait for that (bounded).
        for (int i = 0; i < 5000 && !server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server->is_running();
    }
};

HttpPeer::HttpPeer() : m_impl(std::make_unique<Impl>()) {}

HttpPeer::~HttpPeer() {
    Stop();
}

void HttpPeer::Route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[{method, path}] = std::move(handler);
}

void HttpPeer::Fallback(Handler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->fallback = std::move(handler);
}

bool HttpPeer::Start() {
    return m_impl->Run(std::make_unique<httplib::Server>(), false);
}

bool HttpPeer::StartTls(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    return m_impl->Run(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()), true);
}

// The order matters: the flag is set under the mutex so that no sleeper misses it, sleepers are
// woken so that the join need not sit out their delays, and only then is the server stopped. A
// second call finds no joinable thread.
void HttpPeer::Stop() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->server) m_impl->server->stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

int HttpPeer::Port() const {
    return m_impl->port;
}

std::string HttpPeer::BaseUrl(const std::string& path) const {
    return std::string(m_impl->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_impl->port) +
           path;
}

int HttpPeer::RequestCount(const std::string& path) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->counts.find(path);
    return it == m_impl->counts.end() ? 0 : it->second;
}

int HttpPeer::TotalRequests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->total;
}

}  // namespace vtest
