// A loopback game server: the server side of the client's session protocol, with scripted faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "peers/WebSocketPeer.h"

namespace vtest {

/// The protocol's server side without sockets, so tests can also drive it in-process. Connections are
/// named by the caller's ids; every call returns what the server does in answer, in order.
///
/// Handshakes are a 2-byte big-endian length and an ASCII body. "0\n" + Base64(client public value)
/// creates a session ("id\nBase64(server public value)"); "id\ncount\nreceived\n" + Base64(proof) resumes
/// one ("received\n200", then what the client lacks of the server's stream). Sessions keep their own
/// cipher state per direction, the bytes received, the bytes sent and the last 64 KiB sent. After an
/// accepted handshake every message is ciphertext; by default the server echoes the plaintext back.
///
/// Its crypto is its own (OpenSSL's RC4, MD5 and Base64, 128-bit products), not the client's.
class GameServer {
public:
    using Bytes = std::vector<std::uint8_t>;
    using ConnId = std::uint64_t;
    static constexpr std::uint64_t kPrime = 18446744073709551557ull;
    static constexpr std::size_t kCacheBytes = 65536;

    struct Action {
        /// Drop: the socket is cut at once (what was still queued may be lost). Close: a closing handshake
        /// after everything sent before it.
        enum class Kind { Send, Drop, Close };
        ConnId conn = 0;
        Kind kind = Kind::Send;
        Bytes bytes;
    };
    using Actions = std::vector<Action>;

    struct SessionInfo {
        std::uint64_t id = 0;
        std::int64_t received = 0;  // client cipher bytes accepted
        std::int64_t sent = 0;      // cipher bytes enciphered for the client (sent or not)
        int resumes = 0;
        bool connected = false;
        Bytes plain;                      // everything accepted from the client, deciphered
        std::vector<std::size_t> chunks;  // sizes of the client's data messages, as they arrived
        std::vector<Bytes> raw;           // the client's data messages as they arrived (ciphertext)
    };

    GameServer();
    ~GameServer();

    Actions Opened(ConnId conn);
    Actions Received(ConnId conn, const Bytes& message);
    void Closed(ConnId conn);
    /// Enciphers plaintext for a session's client and sends it when the client is connected; the bytes
    /// are counted and cached either way, so a resume delivers them.
    Actions SendTo(std::uint64_t session, const Bytes& plain);

    // Scripted behaviour. The "next" faults apply once.
    void SetEcho(bool echo) { m_echo = echo; }
    /// Off: sessions keep no `plain`, `chunks` or `raw` (a long benchmark would hold every byte it sent).
    void KeepHistory(bool keep) { m_history = keep; }
    /// Each time a session's received count reaches the next of these totals, the rest of that message is
    /// lost and the connection dropped.
    void DropAtReceived(std::vector<std::int64_t> totals) { m_dropAt.assign(totals.begin(), totals.end()); }
    /// The next data for a client is enciphered, counted and cached, but the connection drops instead.
    void WithholdNextData() { m_withhold = true; }
    /// The next resume reply reports the received count plus `delta`. A negative delta forgets that many
    /// received bytes (they must come again; with echo on, their echo comes again too); a positive one
    /// claims bytes never sent.
    void NextResumeCountDelta(std::int64_t delta) { m_countDelta = delta; }
    void NextResumeStatus(int status) { m_status = status; }
    /// The next accepted resume reply (with what it sends again) is followed by a close of the connection;
    /// nothing the client sends in answer is read.
    void CloseAfterNextResume() { m_closeAfterResume = true; }
    /// Replaces the body of the next new-session or resume reply verbatim (no session is created).
    void NextNewReply(std::string body) { m_newReply = std::move(body); }
    void NextResumeReply(std::string body) { m_resumeReply = std::move(body); }
    /// Splits the next reply's message (prefix, body and anything sent with it) at these offsets.
    void SplitNextReply(std::vector<std::size_t> cuts) { m_split = std::move(cuts); }
    /// Sends this plaintext, enciphered, in the same message as the next accepted reply.
    void DataAfterNextReply(Bytes plain) { m_dataAfter = std::move(plain); }

    std::vector<std::uint64_t> SessionIds() const;
    std::optional<SessionInfo> Session(std::uint64_t id) const;
    /// The newest session, if any.
    std::optional<SessionInfo> Latest() const;
    /// One line per handshake: "new <id>", "resume <id> <count> <clientReceived> -> <status>", "refused ...".
    std::vector<std::string> HandshakeLog() const { return m_log; }

    static std::string Base64(const Bytes& bytes);
    static std::uint64_t PowMod(std::uint64_t base, std::uint64_t exp);
    /// The body of a new-session reply with a chosen public value.
    static std::string NewReplyBody(std::uint64_t session, std::uint64_t publicValue);

    struct Sess;
    struct Conn;

private:
    Actions Handshake(ConnId conn, Conn& c, const std::string& body, Bytes rest);
    Actions NewSession(ConnId conn, Conn& c, const std::string& body);
    Actions Resume(ConnId conn, Conn& c, const std::string& body);
    Actions Data(ConnId conn, Sess& s, const Bytes& message);
    Actions Deliver(Sess& s, const Bytes& plain);
    Bytes Encipher(Sess& s, const Bytes& plain);
    Actions Reply(ConnId conn, Bytes message);

    std::map<ConnId, std::unique_ptr<Conn>> m_conns;
    std::map<std::uint64_t, std::unique_ptr<Sess>> m_sessions;
    std::uint64_t m_nextSession = 7001;
    std::vector<std::string> m_log;
    bool m_echo = true;
    bool m_history = true;
    std::deque<std::int64_t> m_dropAt;
    bool m_withhold = false;
    std::optional<std::int64_t> m_countDelta;
    std::optional<int> m_status;
    bool m_closeAfterResume = false;
    std::optional<std::string> m_newReply;
    std::optional<std::string> m_resumeReply;
    std::vector<std::size_t> m_split;
    std::optional<Bytes> m_dataAfter;
};

/// GameServer on a loopback WebSocket port (see WebSocketPeer). Its state is read and scripted through
/// With(), under the peer's lock, from any thread.
class GameServerPeer : public WebSocketPeer {
public:
    ~GameServerPeer() override;

    template <class F>
    auto With(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_server);
    }
    /// GameServer::SendTo, carried out on the sockets.
    void SendTo(std::uint64_t session, const GameServer::Bytes& plain);
    /// Sends bytes as they are on a connection, outside the protocol.
    void SendRaw(GameServer::ConnId conn, GameServer::Bytes bytes);
    /// Ids of the connections whose handshake completed, oldest first.
    std::vector<GameServer::ConnId> Connections() const;

protected:
    void OnOpen(const SessionPtr& session) override;
    void OnMessage(const SessionPtr& session, std::vector<std::uint8_t> data, bool binary) override;
    void OnClose(const SessionPtr& session, std::uint16_t code, const std::string& reason) override;

private:
    void Perform(GameServer::Actions actions);  // under m_mutex

    mutable std::mutex m_mutex;
    GameServer m_server;
    std::map<GameServer::ConnId, SessionPtr> m_live;
    std::vector<GameServer::ConnId> m_opened;
};

}  // namespace vtest
