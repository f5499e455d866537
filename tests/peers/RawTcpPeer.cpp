/*
 * Answers loopback connections one after another with fixed bytes, from a single thread that runs
 * between Start and the destructor. Serve waits for a client, reads at most one chunk, sends the
 * reply and closes, without looking at what it read. The destructor sets the stop flag, joins the
 * thread and only then closes the listener, so Serve does not poll a closed descriptor. ClosedPort
 * shares the bind helper, which leaves its socket bound but not yet listening.
 */
#include "peers/RawTcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace vtest {

namespace {

// A socket bound to 127.0.0.1 at an ephemeral port; -1 when none could be had.
int BoundSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 from the zeroed address lets the system choose, so getsockname has to read the real
    // port back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

RawTcpPeer::RawTcpPeer(std::string reply) : m_reply(std::move(reply)) {}

RawTcpPeer::~RawTcpPeer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

bool RawTcpPeer::Start() {
    m_listen = BoundSocket(m_port);
    if (m_listen < 0 || ::listen(m_listen, 16) != 0) return false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

std::string RawTcpPeer::BaseUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void RawTcpPeer::Serve() {
    while (!m_stop) {
        pollfd listening{m_listen, POLLIN, 0};
        // The 50 ms limit bounds how long an idle thread takes to see m_stop; a silent client can
        // add 1000 ms.
        if (::poll(&listening, 1, 50) <= 0) continue;
        const int conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0) continue;
        pollfd incoming{conn, POLLIN, 0};
        if (::poll(&incoming, 1, 1000) > 0) {
            char buf[4096];
            [[maybe_unused]] const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        }
        [[maybe_unused]] const ssize_t sent = ::send(conn, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        ::close(conn);
    }
}

int ClosedPort() {
    int port = 0;
    const int fd = BoundSocket(port);
    if (fd < 0) return 0;
    ::close(fd);
    return port;
}

}  // namespace vtest
