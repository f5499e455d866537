/*
 * Accepts signed uploads into an in-memory map and serves them back, all through the fallback
 * handler of the HTTP peer. A PUT passes its checks in a fixed order, and the first that fails
 * decides the status and the recorded reason; the body is stored only after the last one. The
 * state mutex guards the objects, refusals and failure counters, which server threads and tests
 * share. The key pair is set before the server starts and only read afterwards, so it needs no
 * lock.
 */
#include "peers/ObjectStoragePeer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cmath>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace vtest {

namespace {

constexpr double kMaxClockSkewSeconds = 15 * 60;

std::string Base64(const unsigned char* data, int size) {
    // EVP_EncodeBlock writes 4 characters for every 3 bytes begun, plus a terminating NUL. A
    // 16-byte MD5 needs 4 * 6 + 1 = 25 bytes, and the resize then drops the NUL to leave 24.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, size);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string Md5Base64(const std::string& body) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(body.data(), body.size(), digest, &n, EVP_md5(), nullptr);
    return Base64(digest, static_cast<int>(n));
}

std::string HmacSha1Base64(const std::string& secret, const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &n);
    return Base64(digest, static_cast<int>(n));
}

bool ParseHttpDate(const std::string& text, std::time_t& out) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // strptime stops where the format ends, so trailing text has to be rejected separately.
    if (!end || *end != '\0') return false;
    // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
    out = timegm(&tm);
    return true;
}

PeerResponse Answer(int status, std::string body) {
    PeerResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    return r;
}

}  // namespace

struct ObjectStoragePeer::State {
    std::string keyId;
    std::string secret;
    mutable std::mutex mutex;
    std::map<std::string, std::string> objects;
    std::vector<std::string> refusals;
    int failLeft = 0;
    int failStatus = 500;

    // Takes the mutex itself, and the mutex is not recursive, so callers must not hold it.
    PeerResponse Refuse(int status, const std::string& why) {
        std::lock_guard lock(mutex);
        refusals.push_back(why);
        return Answer(status, why);
    }

    PeerResponse Put(const PeerRequest& req) {
        // "/bucket/key/with/parts"
        const size_t slash = req.path.find('/', 1);
        // The search starts at 1 to skip the leading slash. "/b/a/c" gives bucket "b" and key
        // "a/c", while "/b" and "/b/" are refused.
        if (req.path.size() < 2 || slash == std::string::npos || slash + 1 >= req.path.size())
            return Refuse(400, "path is not /<bucket>/<key>");
        const std::string bucket = req.path.substr(1, slash - 1);
        const std::string key = req.path.substr(slash + 1);
        const std::string md5 = req.Header("Content-MD5");
        const std::string type = req.Header("Content-Type");
        const std::string date = req.Header("Date");
        const std::string auth = req.Header("Authorization");
        // Content-Type may be absent: it then enters the signed text as an empty line.
        if (md5.empty() || date.empty() || auth.empty()) return Refuse(400, "missing signed headers");
        // The signature covers only the digest header, so this comparison is what ties the body to
        // the signature.
        if (md5 != Md5Base64(req.body)) return Refuse(400, "Content-MD5 does not match the body");
        std::time_t when = 0;
        if (!ParseHttpDate(date, when)) return Refuse(400, "Date is not an RFC 1123 date");
        // The absolute difference limits dates in the future as well as in the past.
        if (std::fabs(std::difftime(std::time(nullptr), when)) > kMaxClockSkewSeconds)
            return Refuse(403, "Date is too far from the server's clock");
        const std::string prefix = "VORLIN ";
        // Searching from the end lets a key id contain colons, since Base64 has none. In "VORLIN
        // id:sig" the colon is at 9 and the prefix is 7 long, so the id is the 2 characters from
        // 7.
        const size_t colon = auth.rfind(':');
        if (auth.compare(0, prefix.size(), prefix) != 0 || colon == std::string::npos ||
            colon < prefix.size())
            return Refuse(400, "Authorization is not VORLIN <key id>:<signature>");
        if (auth.substr(prefix.size(), colon - prefix.size()) != keyId)
            return Refuse(403, "unknown access key id");
        const std::string text = "PUT\n" + md5 + "\n" + type + "\n" + date + "\n/" + bucket + "/" + key;
        if (auth.substr(colon + 1) != HmacSha1Base64(secret, text)) return Refuse(403, "signature mismatch");
        // Locked only from here on, after the last possible call to Refuse.
        std::lock_guard lock(mutex);
        // Injected failures come after the checks, so a refused request does not use one up, and
        // they are not listed among the refusals.
        if (failLeft > 0) {
            --failLeft;
            return Answer(failStatus, "injected failure");
        }
        objects[bucket + "/" + key] = req.body;
        return Answer(200, "stored");
    }
};

ObjectStoragePeer::ObjectStoragePeer(std::string accessKeyId, std::string accessKeySecret)
    : m_state(std::make_unique<State>()) {
    m_state->keyId = std::move(accessKeyId);
    m_state->secret = std::move(accessKeySecret);
    // The handler uses the state through this, so the state must exist for as long as the server
    // runs.
    Fallback([this](const PeerRequest& req) -> PeerResponse {
        if (req.method == "PUT") return m_state->Put(req);
        if (req.method == "GET" && req.path.size() > 1) {
            std::lock_guard lock(m_state->mutex);
            auto it = m_state->objects.find(req.path.substr(1));
            if (it != m_state->objects.end()) return Answer(200, it->second);
        }
        return Answer(404, "not found");
    });
    // Started last, because requests can arrive as soon as the port is open.
    if (!Start()) throw std::runtime_error("ObjectStoragePeer: cannot listen on 127.0.0.1");
}

ObjectStoragePeer::~ObjectStoragePeer() {
    // Members are destroyed before the base class, so leaving the stop to the base destructor
    // would let a running handler touch a destroyed state.
    Stop();
}

std::map<std::string, std::string> ObjectStoragePeer::Objects() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->objects;
}

std::vector<std::string> ObjectStoragePeer::Refusals() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->refusals;
}

void ObjectStoragePeer::FailNext(int times, int status) {
    std::lock_guard lock(m_state->mutex);
    // Replaces whatever was left of an earlier call instead of adding to it.
    m_state->failLeft = times;
    m_state->failStatus = status;
}

}  // namespace vtest
