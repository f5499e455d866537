/*
 * Plays the account service for tests: an HTTP peer that logs players in, issues codes, answers
 * identity requests and rates text as spam. Its routes all lead to State::Serve, which records the
 * request, applies a queued transport fault, and for account paths checks game, signature, time
 * and nonce before Answer builds the reply. Some replies carry DES-encrypted data made by Seal.
 * Serve holds one lock throughout, and the setters and readers that tests use take the same lock,
 * so they can be called while requests are being served.
 */
#include "peers/AccountServicePeer.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

namespace vtest {

namespace {

using Json = nlohmann::ordered_json;

// DES lives in OpenSSL's legacy provider, which is not loaded by default; the default provider must be
// loaded beside it explicitly once another one is.
void LoadDesProvider() {
    static std::once_flag once;
    // If the callback throws, the flag stays unset and the next call tries again; after a success
    // the providers are not loaded a second time.
    std::call_once(once, [] {
        if (!OSSL_PROVIDER_load(nullptr, "legacy") || !OSSL_PROVIDER_load(nullptr, "default"))
            throw std::runtime_error("AccountServicePeer: OpenSSL's legacy provider is not available");
    });
}

// UTF-16 code units of well-formed UTF-8 (the client only sends well-formed text).
std::u16string Units(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. Each further byte adds six bits, and the loop stops at the end of the
        // string.
        uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        if (cp > 0xFFFF) {
            // Code points above 0xFFFF become a surrogate pair. U+1F600 leaves 0xF600, whose upper
            // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (cp >> 10));
            out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Md5Upper(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i)
        out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

std::string Base64(const std::string& bytes) {
    // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock
    // writes. Eight bytes need 12 + 1; the returned length leaves the NUL out, so the resize cuts
    // it off.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string HexBytes(const std::string& hex) {
    std::string out;
    // Takes two digits at a time, so "0aff" gives the bytes 0x0A and 0xFF. A single digit left at
    // the end is ignored, and std::stoi throws on a pair that does not start with a hex digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

PeerResponse JsonReply(const Json& body, int status = 200) {
    PeerResponse r;
    r.status = status;
    r.body = body.dump();
    r.contentType = "application/json";
    return r;
}

}  // namespace

std::string AccountServicePeer::Recorded::Header(const std::string& name) const {
    // Header names are compared without regard to case. The first match wins, and an absent header
    // gives an empty string.
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return v;
    return {};
}

std::string AccountServicePeer::SignValues(std::vector<std::string> values, const std::string& gamekey) {
    // The key is sorted in among the values, not put at the end: values "b" and "a" with key "K"
    // are hashed as "K&a&b".
    values.push_back(gamekey);
    std::vector<std::pair<std::u16string, std::string>> keyed;
    for (auto& v : values)
        keyed.emplace_back(Units(v), std::move(v));
    // Sorts by UTF-16 code units, which differs from UTF-8 byte order: a surrogate pair starts at
    // 0xD800 and so comes before U+E000 to U+FFFF, though its UTF-8 bytes are greater.
    std::sort(keyed.begin(), keyed.end());
    std::string joined;
    bool first = true;
    for (const auto& [units, text] : keyed) {
        if (!first) joined += '&';
        joined += text;
        first = false;
    }
    return Md5Upper(joined);
}

// The cipher reads eight bytes from the key and eight from the decoded IV, so the key needs at
// least 8 bytes and ivHex at least 16 digits. The result is Base64 text.
std::string AccountServicePeer::EncryptDes(const std::string& plain, const std::string& key,
                                           const std::string& ivHex, bool validPadding) {
    LoadDesProvider();
    EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const std::string iv = HexBytes(ivHex);
    std::string input = plain;
    // Adds one to eight zeros, so the length is a whole number of blocks even with padding off: 13
    // bytes grow to 16, and 16 grow to 24.
    if (!validPadding) input.append(8 - input.size() % 8, '\0');  // a last byte of 0 is never valid PKCS7
    std::string out(input.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    const bool ok = des && ctx &&
                    EVP_EncryptInit_ex2(ctx, des, reinterpret_cast<const unsigned char*>(key.data()),
                                        reinterpret_cast<const unsigned char*>(iv.data()), nullptr) &&
                    EVP_CIPHER_CTX_set_padding(ctx, validPadding ? 1 : 0) &&
                    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                                      reinterpret_cast<const unsigned char*>(input.data()),
                                      static_cast<int>(input.size())) &&
                    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
    // Both are freed before the throw, so a failure leaks nothing; the free functions accept null.
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(des);
    if (!ok) throw std::runtime_error("AccountServicePeer: DES encryption failed");
    out.resize(static_cast<size_t>(n1 + n2));
    return Base64(out);
}

// All that the peer knows and has seen. Serve and the public methods take the mutex; the helpers
// in here do not lock, since Serve already holds it and std::mutex cannot be locked twice by one
// thread.
struct AccountServicePeer::State {
    Config config;
    mutable std::mutex mutex;
    std::vector<Recorded> requests;
    std::vector<int> refusals;
    std::vector<Fault> faults;  // consumed front first
    int barred = 0;
    std::string spamReply;
    std::set<std::string> nonces;
    std::map<std::string, Account> accounts;  // by markid
    std::map<std::string, std::string> vcodes;
    std::mt19937 random{std::random_device{}()};
    int nextUser = 1;

    // Caller holds the lock.
    bool Take(std::initializer_list<Fault> kinds, Fault& out) {
        // Only the front fault is looked at, so one meant for a later stage holds back those
        // behind it. With BadBase64 before Status500, the 500 waits until a sealed reply has used
        // up BadBase64.
        if (faults.empty() || std::find(kinds.begin(), kinds.end(), faults.front()) == kinds.end())
            return false;
        out = faults.front();
        faults.erase(faults.begin());
        return true;
    }

    // A refusal travels as HTTP status 200 with its code in the JSON body, and the code is kept
    // for Refusals().
    PeerResponse Refuse(int code, const char* msg) {
        refusals.push_back(code);
        return JsonReply({{"code", code}, {"msg", msg}});
    }

    // Finds the account or creates it with the next user id and a random token. The reference
    // stays valid as others are added, because std::map does not move its elements.
    Account& AccountOf(const std::string& markid) {
        auto it = accounts.find(markid);
        if (it != accounts.end()) return it->second;
        Account a;
        a.userid = "u" + std::to_string(nextUser++);
        char token[40];
        std::snprintf(token, sizeof token, "%08x-%04x-%04x-%08x", unsigned(random()),
                      unsigned(random() & 0xFFFF), unsigned(random() & 0xFFFF), unsigned(random()));
        a.tokenid = token;
        return accounts[markid] = a;
    }
    Account* ByUser(const std::string& userid) {
        for (auto& [markid, a] : accounts)
            if (a.userid == userid) return &a;
        return nullptr;
    }

    // The encrypted "data" text, after the cipher faults.
    std::string Seal(const Json& plain, const std::string& key) {
        // At most one cipher fault is used per sealed reply: text that is not Base64, data under a
        // fixed other key, or data whose padding is invalid.
        Fault f{};
        if (Take({Fault::BadBase64, Fault::WrongKey, Fault::BadPadding}, f)) {
            if (f == Fault::BadBase64) return "@@ not base64 @@";
            if (f == Fault::WrongKey) return EncryptDes(plain.dump(), "zZ9!qW3$", config.iv);
            return EncryptDes(plain.dump(), key, config.iv, false);
        }
        return EncryptDes(plain.dump(), key, config.iv);
    }

    // The checks every account request passes, in the service's order; an empty optional when it passes.
    std::optional<PeerResponse> Check(const Json& body) {
        // The signature has to be the last member, which can be tested because ordered_json keeps
        // the order of the text. Unparsable bodies arrive as a discarded value, are no object, and
        // end here too.
        if (!body.is_object() || body.empty() || !body.contains("sign") || body.back() != body["sign"] ||
            !body["sign"].is_string())
            return Refuse(4003, "unsigned");
        if (!body.contains("gameid") || body["gameid"] != config.gameid) return Refuse(4004, "game");
        // Strings are signed without their quotes and other values as their JSON text. The order
        // of collection does not matter, as SignValues sorts.
        std::vector<std::string> values;
        for (const auto& [name, value] : body.items())
            if (name != "sign") values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
        if (SignValues(values, config.gamekey) != body["sign"].get<std::string>())
            return Refuse(4003, "sign");
        // A missing timestamp becomes null, which is no integer and is refused. A difference of
        // exactly maxSkewSeconds still passes.
        const Json& ts = body.contains("timestamp") ? body["timestamp"] : Json();
        if (!ts.is_number_integer() ||
            std::labs(static_cast<long>(std::time(nullptr)) - ts.get<long>()) > config.maxSkewSeconds)
            return Refuse(4002, "time");
        const std::string nonce = body.contains("nonce") ? body["nonce"].dump() : "";
        // The nonce is stored only after the other checks pass, so a request refused for its
        // signature or time does not use it up. A missing one counts as an empty string and passes
        // once.
        if (!nonces.insert(nonce).second) return Refuse(4001, "nonce");
        return std::nullopt;
    }

    // Builds the reply for a request that passed Check. A refusal goes into `early`, which Serve
    // returns in place of the result; a parameter that is absent or no string reads as empty.
    Json Answer(const std::string& path, const Json& body, std::optional<PeerResponse>& early) {
        const auto str = [&body](const char* key) {
            return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
        };
        if (path == "/api/User/Login") {
            const Account& a = AccountOf(str("markid"));
            return {{"code", 200}, {"msg", "ok"}, {"data", {{"userid", a.userid}, {"tokenid", a.tokenid}}}};
        }
        if (path == "/v2/sendVcode") {
            // Gives six digits, 100000 to 999999; a new code replaces the pending one.
            vcodes[str("markid")] = std::to_string(100000 + random() % 900000);
            return {{"code", 200}, {"msg", "sent"}};
        }
        if (path == "/v2/login") {
            auto it = vcodes.find(str("markid"));
            // A wrong code leaves the pending one valid, while a right one is erased below and
            // works only once.
            if (it == vcodes.end() || it->second != str("vcode")) {
                early = Refuse(4010, "vcode");
                return {};
            }
            vcodes.erase(it);
            const Account& a = AccountOf(str("markid"));
            Json plain = {{"Userid", a.userid}, {"Tokenid", a.tokenid}};
            if (!a.pi.empty()) plain["idauth"] = {{"pi", a.pi}, {"age", a.age}};
            return {{"code", 200}, {"data", Seal(plain, config.gamekey.substr(0, 8))}};
        }
        if (path == "/v2/idauth-query") {
            const Account* a = ByUser(str("Userid"));
            if (a && !a->pi.empty()) return {{"code", 200}, {"data", {{"pi", a->pi}, {"age", a->age}}}};
            return {{"code", 200}, {"data", Json::object()}};
        }
        if (path == "/v2/idauth-check") {
            const std::string id = str("idNum");
            Account* a = ByUser(str("player_id"));
            Account scratch;
            // For an unknown player the answer is computed on a scratch account, so the reply
            // looks the same but nothing is stored.
            Account& who = a ? *a : scratch;
            who.pi = "pi-" + Md5Upper(id).substr(0, 12);
            std::tm now{};
            const std::time_t t = std::time(nullptr);
            gmtime_r(&t, &now);
            // An 18-character id holds the birth year at index 6 to 9, and only years are
            // subtracted: 2010 in the year 2024 gives 14. Other lengths count as 18.
            who.age = id.size() == 18 ? now.tm_year + 1900 - std::stoi(id.substr(6, 4)) : 18;
            return {{"code", 200}, {"data", {{"errcode", 0}, {"pi", who.pi}, {"age", who.age}}}};
        }
        if (path == "/v2/api/idauth-valid") {
            const Account* a = ByUser(str("userid"));
            if (!a || a->tokenid != str("token")) {
                early = Refuse(4005, "auth");
                return {};
            }
            // Counted down only once the token has matched, so failed authentication does not use
            // up a bar.
            if (barred > 0) {
                --barred;
                early = Refuse(6003, "play time");
                return {};
            }
            // The key joins four characters of the token without dashes and four of the game key,
            // eight in all: a token "ab-cd-ef" contributes "abcd".
            std::string bare = a->tokenid;
            std::erase(bare, '-');
            return {{"code", 200},
                    {"data", Seal({{"pi", a->pi}, {"age", a->age}},
                                  bare.substr(0, 4) + config.gamekey.substr(0, 4))}};
        }
        // "/v2/idauth-report"
        bool known = false;
        // An account without identity data is passed over, so an empty "pi" in the request never
        // matches.
        for (const auto& [markid, a] : accounts)
            known = known || (!a.pi.empty() && a.pi == str("pi"));
        if (!known) {
            early = Refuse(4011, "pi");
            return {};
        }
        return {{"code", 200}, {"msg", "reported"}};
    }

    PeerResponse Serve(const PeerRequest& req) {
        std::lock_guard lock(mutex);
        requests.push_back({req.path, req.headers, req.body});
        Fault f{};
        // Transport faults come before parsing and checking, so the nonce stays unused and the
        // client may send the same body again. The request is recorded all the same.
        if (Take({Fault::Status500, Fault::Drop, Fault::NoReply, Fault::EmptyBody, Fault::NotJson,
                  Fault::HugeBody},
                 f)) {
            PeerResponse r = JsonReply({{"code", 200}});
            if (f == Fault::Status500) r.status = 500;
            if (f == Fault::Drop) r.truncateAfter = 0;
            if (f == Fault::NoReply) r.delaySeconds = 30;
            if (f == Fault::EmptyBody) r.body.clear();
            if (f == Fault::NotJson) r.body = "<html><body>502 Bad Gateway</body></html>";
            if (f == Fault::HugeBody)
                r.body = "{\"code\":200,\"pad\":\"" + std::string(4u << 20, 'x') + "\"}";
            return r;
        }
        const Json body = Json::parse(req.body, nullptr, false);
        // The spam check takes unsigned requests, so it is answered before Check.
        if (req.path == config.spamPath) {
            if (!spamReply.empty()) {
                PeerResponse r;
                r.body = spamReply;
                r.contentType = "application/json";
                return r;
            }
            const bool spam = body.is_object() && body.contains("content") && body["content"].is_string() &&
                              body["content"].get<std::string>().find("spam") != std::string::npos;
            return JsonReply(
                {{"data", {{{"code", 0}, {"predicts", {{{"prob", spam ? 1 : 0}, {"target", "ad"}}}}}}}});
        }
        if (auto refused = Check(body)) return *refused;
        std::optional<PeerResponse> early;
        Json reply = Answer(req.path, body, early);
        if (early) return *early;
        // Applied to successful answers only; a refusal returns above and leaves the fault queued.
        // CodeAsString turns the number 200 into the string "200".
        if (Take({Fault::CodeAsString, Fault::NoData}, f)) {
            if (f == Fault::CodeAsString) reply["code"] = reply["code"].dump();
            if (f == Fault::NoData) reply.erase("data");
        }
        return JsonReply(reply);
    }
};

AccountServicePeer::AccountServicePeer(Config config) : m_state(std::make_unique<State>()) {
    // Loaded here so that a missing provider fails the construction rather than the first
    // encrypted reply.
    LoadDesProvider();
    m_state->config = std::move(config);
    const auto serve = [this](const PeerRequest& req) { return m_state->Serve(req); };
    for (const char* path : {"/api/User/Login", "/v2/sendVcode", "/v2/login", "/v2/idauth-query",
                             "/v2/idauth-check", "/v2/api/idauth-valid", "/v2/idauth-report"})
        Route("POST", path, serve);
    Route("POST", m_state->config.spamPath, serve);
    if (!Start()) throw std::runtime_error("AccountServicePeer: cannot listen on 127.0.0.1");
}

AccountServicePeer::~AccountServicePeer() {
    // Stops serving while m_state still exists, because the route handlers reach it through
    // `this`.
    Stop();
}

void AccountServicePeer::SetFault(Fault fault, int times) {
    std::lock_guard lock(m_state->mutex);
    // Adds to the end of the queue, so calls add up in order; a negative count adds nothing.
    m_state->faults.insert(m_state->faults.end(), static_cast<size_t>(std::max(times, 0)), fault);
}

void AccountServicePeer::BarPlay(int times) {
    std::lock_guard lock(m_state->mutex);
    // Sets the number of refusals anew instead of adding to it.
    m_state->barred = times;
}

void AccountServicePeer::SetSpamReply(std::string body) {
    std::lock_guard lock(m_state->mutex);
    // An empty body brings back the computed spam answer.
    m_state->spamReply = std::move(body);
}

void AccountServicePeer::SetAccount(const std::string& markid, Account account) {
    std::lock_guard lock(m_state->mutex);
    m_state->accounts[markid] = std::move(account);
}

std::string AccountServicePeer::VcodeFor(const std::string& markid) const {
    std::lock_guard lock(m_state->mutex);
    // Empty when no code was sent or the last one was already used to log in.
    auto it = m_state->vcodes.find(markid);
    return it == m_state->vcodes.end() ? std::string() : it->second;
}

std::vector<AccountServicePeer::Recorded> AccountServicePeer::Requests() const {
    // Returns a copy made under the lock, which later requests cannot change.
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

std::vector<int> AccountServicePeer::Refusals() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->refusals;
}

}  // namespace vtest
