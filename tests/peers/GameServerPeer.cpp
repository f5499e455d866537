/*
 * Plays the server end of a resumable, RC4-enciphered byte stream, with scripted faults.
 * GameServer does no input or output: it takes connection events and returns a list of Actions,
 * which GameServerPeer carries out on the live sockets, in order and under its mutex. A connection
 * first sends a length-prefixed handshake that creates or resumes a session, and later bytes are
 * stream data. Sessions outlive their connections and keep the cipher states, byte counts and
 * recent output that a resume needs. Most scripted faults are consumed by the next event they
 * apply to.
 */
#include "peers/GameServerPeer.h"

// RC4 has only the low-level interface in OpenSSL 3 (the EVP one needs the legacy provider).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/rc4.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <random>
#include <utility>

namespace vtest {

namespace {

using Bytes = GameServer::Bytes;
using Key8 = std::array<std::uint8_t, 8>;

Key8 Le64(std::uint64_t v) {
    Key8 out{};
    for (std::size_t k = 0; k < 8; ++k)
        out[k] = static_cast<std::uint8_t>(v >> (8 * k));
    return out;
}

std::uint64_t ReadLe64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = (v << 8) | p[k];
    return v;
}

std::optional<Bytes> FromBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off afterwards: "AAE="
    // yields 3 bytes, of which 0 and 1 remain.
    Bytes out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t pad = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        ++pad;
    out.resize(static_cast<std::size_t>(n) - std::min<std::size_t>(pad, 2));
    return out;
}

// The protocol's two digests, written from their definitions.
Key8 TextHash(const std::string& text) {
    std::uint32_t a = 5381, b = 1315423911u;
    // Both sums wrap at 32 bits, and the unsigned char keeps bytes above 127 from being
    // sign-extended. For "A" the first sum is 5381 * 33 + 65 = 177638.
    for (unsigned char c : text) {
        a = a * 33u + c;
        b ^= (b << 5) + c + (b >> 2);
    }
    Key8 out{};
    for (int k = 0; k < 4; ++k) {
        out[k] = static_cast<std::uint8_t>(a >> (8 * k));
        out[k + 4] = static_cast<std::uint8_t>(b >> (8 * k));
    }
    return out;
}

// Takes the MD5 of x and y repeated three times (48 bytes) and folds its two halves together with
// XOR. The arguments are not interchangeable. It serves both for the cipher key and for the resume
// proof.
Key8 KeyedDigest(const Key8& x, const Key8& y) {
    std::uint8_t block[48];
    for (int k = 0; k < 3; ++k) {
        std::copy(x.begin(), x.end(), block + 16 * k);
        std::copy(y.begin(), y.end(), block + 16 * k + 8);
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(block, sizeof block, md, &len, EVP_md5(), nullptr);
    Key8 out{};
    for (int k = 0; k < 8; ++k)
        out[k] = static_cast<std::uint8_t>(md[k] ^ md[k + 8]);
    return out;
}

// The whole text must be a number, so "" and "12x" fail. Negative values pass, which leaves range
// checks to the caller.
std::optional<std::int64_t> Number(const std::string& s) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// A final newline adds an empty last line: "a\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& body) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const auto nl = body.find('\n', at);
        out.push_back(body.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) return out;
        at = nl + 1;
    }
}

// The length prefix is 16 bits, high byte first, so 300 is sent as 1, 44 and a body may have at
// most 65535 bytes.
Bytes Packet(const std::string& body) {
    Bytes out(2 + body.size());
    out[0] = static_cast<std::uint8_t>(body.size() >> 8);
    out[1] = static_cast<std::uint8_t>(body.size());
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

}  // namespace

// The two RC4 states start from the same key and then advance separately. The decoder must stand
// at info.received and the encoder at info.sent, or everything after that point deciphers to
// garbage.
struct GameServer::Sess {
    SessionInfo info;
    std::array<std::uint8_t, 32> key{};
    Key8 secret{};
    RC4_KEY enc{};
    RC4_KEY dec{};
    Bytes cache;  // ends with the last kCacheBytes cipher bytes for the client; trimmed in bulk
    ConnId conn = 0;
    // The count of the last accepted resume; a later one must be higher.
    int lastCount = 0;

    std::size_t CacheHeld() const { return std::min(cache.size(), kCacheBytes); }
    void Cache(const Bytes& cipher) {
        if (cipher.size() >= kCacheBytes) {
            cache.assign(cipher.end() - static_cast<std::ptrdiff_t>(kCacheBytes), cipher.end());
            return;
        }
        // Trimming waits until twice the limit would be passed, which spares moving the bytes on
        // every send. If the limit were 100, with 150 held and 60 arriving, the last 40 stay and
        // the total becomes 100.
        if (cache.size() + cipher.size() > 2 * kCacheBytes)
            cache.erase(cache.begin(),
                        cache.end() - static_cast<std::ptrdiff_t>(kCacheBytes - cipher.size()));
        cache.insert(cache.end(), cipher.begin(), cipher.end());
    }
    void Rekey(RC4_KEY& k) { RC4_set_key(&k, static_cast<int>(key.size()), key.data()); }
    // The client-to-server state after `n` bytes, for a server that forgets what it received.
    void RewindDecoder(std::int64_t n) {
        // RC4 cannot step backwards, so the state is rebuilt from the key and run over n dummy
        // bytes whose output is ignored.
        Rekey(dec);
        std::vector<std::uint8_t> zeros(4096);
        while (n > 0) {
            const auto step = static_cast<std::size_t>(std::min<std::int64_t>(n, 4096));
            RC4(&dec, step, zeros.data(), zeros.data());
            n -= static_cast<std::int64_t>(step);
        }
    }
};

struct GameServer::Conn {
    Bytes pending;  // handshake bytes until the message is whole
    // Zero until a handshake succeeds, which is how Received tells handshake bytes from stream
    // data.
    std::uint64_t session = 0;
    bool dead = false;
};

GameServer::GameServer() = default;
GameServer::~GameServer() = default;

std::uint64_t GameServer::PowMod(std::uint64_t base, std::uint64_t exp) {
    using U = unsigned __int128;
    // Square and multiply: exponent 5 (binary 101) multiplies in base^1 and base^4. The 128-bit
    // type holds the products before they are reduced.
    U result = 1, b = base % kPrime;
    while (exp) {
        if (exp & 1) result = result * b % kPrime;
        b = b * b % kPrime;
        exp >>= 1;
    }
    return static_cast<std::uint64_t>(result);
}

std::string GameServer::Base64(const Bytes& bytes) {
    // EVP_EncodeBlock also writes a terminating zero, hence the extra byte that the resize
    // removes.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string GameServer::NewReplyBody(std::uint64_t session, std::uint64_t publicValue) {
    const Key8 le = Le64(publicValue);
    return std::to_string(session) + "\n" + Base64(Bytes(le.begin(), le.end()));
}

GameServer::Actions GameServer::Opened(ConnId conn) {
    m_conns[conn] = std::make_unique<Conn>();
    return {};
}

void GameServer::Closed(ConnId conn) {
    auto it = m_conns.find(conn);
    if (it == m_conns.end()) return;
    // The session may already have moved to a newer connection by a resume; the late close of the
    // old one must not mark it disconnected.
    if (auto s = m_sessions.find(it->second->session); s != m_sessions.end() && s->second->conn == conn) {
        s->second->conn = 0;
        s->second->info.connected = false;
    }
    m_conns.erase(it);
}

GameServer::Actions GameServer::Received(ConnId conn, const Bytes& message) {
    auto& slot = m_conns[conn];
    if (!slot) slot = std::make_unique<Conn>();
    Conn& c = *slot;
    if (c.dead) return {};
    if (c.session) {
        auto s = m_sessions.find(c.session);
        if (s == m_sessions.end() || s->second->conn != conn) return {};
        return Data(conn, *s->second, message);
    }
    // The handshake may arrive in pieces or with stream data behind it. With a length of 5 and 12
    // bytes pending, 5 form the body and the last 5 are passed on as rest.
    c.pending.insert(c.pending.end(), message.begin(), message.end());
    if (c.pending.size() < 2) return {};
    const std::size_t length = (std::size_t{c.pending[0]} << 8) | c.pending[1];
    if (c.pending.size() < 2 + length) return {};
    const std::string body(c.pending.begin() + 2,
                           c.pending.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    Bytes rest(c.pending.begin() + 2 + static_cast<std::ptrdiff_t>(length), c.pending.end());
    c.pending.clear();
    return Handshake(conn, c, body, std::move(rest));
}

GameServer::Actions GameServer::Handshake(ConnId conn, Conn& c, const std::string& body, Bytes rest) {
    Actions out = body.rfind("0\n", 0) == 0 ? NewSession(conn, c, body) : Resume(conn, c, body);
    // Bytes behind the handshake are already enciphered, so they need a bound session; without one
    // they are discarded.
    if (!rest.empty() && c.session && !c.dead) {
        auto more = Data(conn, *m_sessions.at(c.session), rest);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

GameServer::Actions GameServer::NewSession(ConnId conn, Conn& c, const std::string& body) {
    const auto pub = FromBase64(body.substr(2));
    const std::uint64_t clientPub = pub && pub->size() == 8 ? ReadLe64(pub->data()) : 0;
    // Text that does not decode to 8 bytes became 0 and is refused here too. 1 and kPrime - 1 are
    // excluded because their powers can only be 1 or kPrime - 1.
    if (clientPub < 2 || clientPub > kPrime - 2) {
        m_log.push_back("refused new: bad public value");
        c.dead = true;
        return {{conn, Action::Kind::Drop, {}}};
    }
    // A scripted reply creates no session, so the next bytes on this connection are read as
    // another handshake.
    if (m_newReply) {
        m_log.push_back("new: scripted reply");
        auto reply = Packet(*m_newReply);
        m_newReply.reset();
        return Reply(conn, std::move(reply));
    }
    std::random_device rd;
    std::uint64_t priv = 0;
    while (priv < 2 || priv > kPrime - 2)
        priv = (std::uint64_t{rd()} << 32) | rd();

    auto s = std::make_unique<Sess>();
    s->info.id = m_nextSession++;
    s->info.connected = true;
    s->secret = Le64(PowMod(clientPub, priv));
    // Four 8-byte digests of the secret with the counters 0 to 3 fill the 32-byte key; counter 2
    // supplies bytes 16 to 23.
    for (std::uint64_t i = 0; i < 4; ++i) {
        const Key8 part = KeyedDigest(s->secret, Le64(i));
        std::copy(part.begin(), part.end(), s->key.begin() + 8 * i);
    }
    s->Rekey(s->enc);
    s->Rekey(s->dec);
    s->conn = conn;
    c.session = s->info.id;
    m_log.push_back("new " + std::to_string(s->info.id));
    Sess& sess = *s;
    m_sessions[s->info.id] = std::move(s);

    Bytes message = Packet(NewReplyBody(sess.info.id, PowMod(5, priv)));
    // Stream data joins the reply in one message, so the client has to separate the two.
    if (m_dataAfter) {
        const Bytes cipher = Encipher(sess, *m_dataAfter);
        message.insert(message.end(), cipher.begin(), cipher.end());
        m_dataAfter.reset();
    }
    return Reply(conn, std::move(message));
}

GameServer::Actions GameServer::Resume(ConnId conn, Conn& c, const std::string& body) {
    const auto lines = Lines(body);
    const auto refuse = [&](const std::string& why) -> Actions {
        m_log.push_back("refused resume: " + why);
        c.dead = true;
        return {{conn, Action::Kind::Drop, {}}};
    };
    if (lines.size() != 4) return refuse("not four lines");
    const auto id = Number(lines[0]), count = Number(lines[1]), clientReceived = Number(lines[2]);
    if (!id || !count || !clientReceived) return refuse("bad numbers");

    auto found = m_sessions.find(static_cast<std::uint64_t>(*id));
    // The proof covers the first three lines with their newlines: for "7\n2\n100\nproof" the text
    // is "7\n2\n100\n".
    const std::string text = body.substr(0, body.rfind('\n') + 1);
    int status = 200;
    Sess* s = found == m_sessions.end() ? nullptr : found->second.get();
    if (!s) {
        status = 404;
    } else {
        const auto proof = FromBase64(lines[3]);
        const Key8 expect = KeyedDigest(TextHash(text), s->secret);
        if (!proof || proof->size() != 8 || !std::equal(expect.begin(), expect.end(), proof->begin()) ||
            *count <= s->lastCount) {
            status = 401;
        } else if (*clientReceived < 0 || *clientReceived > s->info.sent ||
                   s->info.sent - *clientReceived > static_cast<std::int64_t>(s->CacheHeld())) {
            // The client claims more than was sent, or lacks more than the cache holds. With 1000
            // sent and 900 received, at least 100 bytes must be cached.
            status = 409;
        }
    }
    // A scripted status replaces only a success, but it is used up by this resume either way.
    if (status == 200 && m_status) status = *m_status;
    m_status.reset();

    std::int64_t reported = s ? s->info.received : 0;
    if (status == 200 && m_countDelta) {
        // A negative delta makes the server really forget: with 500 received and -100, the count
        // and decoder go back to 400, so data resent from there deciphers correctly. A positive
        // delta, or one reaching below zero, changes only the reported number.
        const std::int64_t delta = *m_countDelta;
        if (delta < 0 && -delta <= s->info.received) {
            s->info.received += delta;
            if (m_history) s->info.plain.resize(static_cast<std::size_t>(s->info.received));
            s->RewindDecoder(s->info.received);
        }
        reported += delta;
    }
    m_countDelta.reset();
    m_log.push_back("resume " + lines[0] + " " + lines[1] + " " + lines[2] + " -> " + std::to_string(status));

    // A scripted text changes what the client reads, while status still decides whether the
    // session is resumed.
    Bytes message =
        Packet(m_resumeReply ? *m_resumeReply : std::to_string(reported) + "\n" + std::to_string(status));
    m_resumeReply.reset();
    // A refused client stays connected but unbound and may send another handshake; scripted data
    // and a scripted close wait for a later resume.
    if (status != 200) return Reply(conn, std::move(message));

    Actions out;
    // The older connection is marked dead at once, so anything still arriving on it is ignored.
    if (s->conn && s->conn != conn) {
        if (auto old = m_conns.find(s->conn); old != m_conns.end()) old->second->dead = true;
        out.push_back({s->conn, Action::Kind::Drop, {}});
    }
    s->lastCount = static_cast<int>(*count);
    ++s->info.resumes;
    s->conn = conn;
    s->info.connected = true;
    c.session = s->info.id;

    // What the client lacks of the server's stream goes first, already enciphered.
    const auto missing = static_cast<std::size_t>(s->info.sent - *clientReceived);
    // The original cipher bytes are sent again, because the encoder has moved on and would produce
    // different ones. They are copied before new data is enciphered, since that changes the end of
    // the cache.
    Bytes resend(s->cache.end() - static_cast<std::ptrdiff_t>(missing), s->cache.end());
    if (m_dataAfter) {
        message.insert(message.end(), resend.begin(), resend.end());
        const Bytes cipher = Encipher(*s, *m_dataAfter);
        message.insert(message.end(), cipher.begin(), cipher.end());
        m_dataAfter.reset();
        resend.clear();
    }
    auto reply = Reply(conn, std::move(message));
    out.insert(out.end(), reply.begin(), reply.end());
    if (!resend.empty()) out.push_back({conn, Action::Kind::Send, std::move(resend)});
    if (m_closeAfterResume) {
        m_closeAfterResume = false;
        c.dead = true;
        // The last log entry is still the one this resume wrote above.
        m_log.back() += " then closed";
        out.push_back({conn, Action::Kind::Close, {}});
    }
    return out;
}

// Splits the message at the scripted offsets, counted from its start: 10 bytes with cuts 2 and 5
// go out as 2, 3 and 5 bytes. Cuts beyond the end are clamped, and those not past the previous cut
// are skipped.
GameServer::Actions GameServer::Reply(ConnId conn, Bytes message) {
    Actions out;
    std::size_t at = 0;
    for (std::size_t cut : m_split) {
        cut = std::min(cut, message.size());
        if (cut <= at) continue;
        out.push_back({conn, Action::Kind::Send, Bytes(message.begin() + at, message.begin() + cut)});
        at = cut;
    }
    m_split.clear();
    if (at < message.size())
        out.push_back({conn, Action::Kind::Send, Bytes(message.begin() + at, message.end())});
    return out;
}

GameServer::Actions GameServer::Data(ConnId conn, Sess& s, const Bytes& message) {
    std::size_t accept = message.size();
    bool drop = false;
    // The thresholds count the session's total received bytes. With 90 received, a threshold of
    // 100 and a 20-byte message, 10 bytes are accepted and the connection drops.
    if (!m_dropAt.empty() &&
        s.info.received + static_cast<std::int64_t>(message.size()) >= m_dropAt.front()) {
        accept = static_cast<std::size_t>(std::max<std::int64_t>(0, m_dropAt.front() - s.info.received));
        m_dropAt.pop_front();
        drop = true;
    }
    // The chunk records keep the whole message even when only part of it is accepted below.
    if (m_history) {
        s.info.chunks.push_back(message.size());
        s.info.raw.push_back(message);
    }
    Bytes plain(accept);
    RC4(&s.dec, accept, message.data(), plain.data());
    s.info.received += static_cast<std::int64_t>(accept);
    if (m_history) s.info.plain.insert(s.info.plain.end(), plain.begin(), plain.end());

    Actions out = m_echo ? Deliver(s, plain) : Actions{};
    // Deliver may already have dropped this connection for a withheld echo, and the test prevents
    // a second drop.
    if (drop && s.conn == conn) {
        m_conns.at(conn)->dead = true;
        s.conn = 0;
        s.info.connected = false;
        out.push_back({conn, Action::Kind::Drop, {}});
    }
    return out;
}

// Cipher state, sent count and cache advance together here, which lets a resume turn a byte count
// into a cache position.
GameServer::Bytes GameServer::Encipher(Sess& s, const Bytes& plain) {
    Bytes cipher(plain.size());
    RC4(&s.enc, plain.size(), plain.data(), cipher.data());
    s.info.sent += static_cast<std::int64_t>(cipher.size());
    s.Cache(cipher);
    return cipher;
}

GameServer::Actions GameServer::Deliver(Sess& s, const Bytes& plain) {
    if (plain.empty()) return {};
    Bytes cipher = Encipher(s, plain);
    // Without a connection the bytes are still counted and cached, so a later resume can deliver
    // them.
    if (!s.conn) return {};
    const ConnId conn = s.conn;
    // The data counts as sent but never leaves; the client can get it only by resuming.
    if (m_withhold) {
        m_withhold = false;
        m_conns.at(conn)->dead = true;
        s.conn = 0;
        s.info.connected = false;
        return {{conn, Action::Kind::Drop, {}}};
    }
    return {{conn, Action::Kind::Send, std::move(cipher)}};
}

GameServer::Actions GameServer::SendTo(std::uint64_t session, const Bytes& plain) {
    auto s = m_sessions.find(session);
    if (s == m_sessions.end()) return {};
    return Deliver(*s->second, plain);
}

std::vector<std::uint64_t> GameServer::SessionIds() const {
    std::vector<std::uint64_t> out;
    for (const auto& [id, s] : m_sessions)
        out.push_back(id);
    return out;
}

std::optional<GameServer::SessionInfo> GameServer::Session(std::uint64_t id) const {
    auto s = m_sessions.find(id);
    if (s == m_sessions.end()) return std::nullopt;
    return s->second->info;
}

std::optional<GameServer::SessionInfo> GameServer::Latest() const {
    if (m_sessions.empty()) return std::nullopt;
    // Ids are handed out in rising order, so the last key belongs to the newest session.
    return m_sessions.rbegin()->second->info;
}

// ---------------------------------------------------------------------------------------------------------

GameServerPeer::~GameServerPeer() {
    // The callbacks use this class's members, so they must have stopped before those are
    // destroyed.
    Stop();
}

// The caller must hold m_mutex. Actions for a connection that has since closed are skipped.
void GameServerPeer::Perform(GameServer::Actions actions) {
    for (auto& a : actions) {
        auto it = m_live.find(a.conn);
        if (it == m_live.end()) continue;
        switch (a.kind) {
            case GameServer::Action::Kind::Send:
                it->second->Send(std::move(a.bytes));
                break;
            case GameServer::Action::Kind::Drop:
                it->second->Drop();
                break;
            case GameServer::Action::Kind::Close:
                it->second->Close(1001, "closed after the resume");
                break;
        }
    }
}

void GameServerPeer::SendTo(std::uint64_t session, const GameServer::Bytes& plain) {
    std::lock_guard lock(m_mutex);
    Perform(m_server.SendTo(session, plain));
}

void GameServerPeer::SendRaw(GameServer::ConnId conn, GameServer::Bytes bytes) {
    std::lock_guard lock(m_mutex);
    Perform({{conn, GameServer::Action::Kind::Send, std::move(bytes)}});
}

std::vector<GameServer::ConnId> GameServerPeer::Connections() const {
    std::lock_guard lock(m_mutex);
    // Closed connections stay in this list, in the order they were opened.
    return m_opened;
}

void GameServerPeer::OnOpen(const SessionPtr& session) {
    std::lock_guard lock(m_mutex);
    m_live[session->Id()] = session;
    m_opened.push_back(session->Id());
    Perform(m_server.Opened(session->Id()));
}

void GameServerPeer::OnMessage(const SessionPtr& session, std::vector<std::uint8_t> data, bool) {
    std::lock_guard lock(m_mutex);
    Perform(m_server.Received(session->Id(), data));
}

void GameServerPeer::OnClose(const SessionPtr& session, std::uint16_t, const std::string&) {
    std::lock_guard lock(m_mutex);
    m_server.Closed(session->Id());
    m_live.erase(session->Id());
}

}  // namespace vtest
