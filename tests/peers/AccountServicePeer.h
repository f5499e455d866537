// A loopback account service: signed JSON POSTs, SMS codes, DES-encrypted replies and the spam check.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "peers/HttpPeer.h"

namespace vtest {

/// The seven account paths and a spam-check path on 127.0.0.1 (an ephemeral port, started by the
/// constructor). Every account request is a JSON object whose last member is "sign": the MD5 (upper-case
/// hex) of its other member values and the game key, sorted by UTF-16 code unit and joined with "&". The peer
/// answers {"code": ...} refusals: 4004 for another game id, 4003 for a wrong signature (or a body that is
/// not signed JSON), 4002 for a timestamp off its clock by more than the allowed skew, 4001 for a nonce seen
/// before. Then:
///   /api/User/Login        data {userid, tokenid} for the markid (an account is made on first sight)
///   /v2/sendVcode          keeps a fresh 6-digit code per markid (VcodeFor reads it, as an SMS would)
///   /v2/login              4010 unless the markid's code matches (each code serves once); else data is
///                          DES of {"Userid","Tokenid"[,"idauth":{"pi","age"}]} under the key without token
///   /v2/idauth-query       data {pi, age} of a verified account, {} otherwise
///   /v2/idauth-check       verifies (name, idNum): data {errcode 0, pi, age}
///   /v2/api/idauth-valid   4005 unless userid and token name a session; 6003 when barred (BarPlay); else
///                          data is DES of {"pi","age"} under the session token's key
///   /v2/idauth-report      4011 without a known pi
///   spam path              {"data":[{"code":0,"predicts":[{"prob":1 or 0,...}]}]} ("spam" in the content
///                          flags it), or the reply set with SetSpamReply; not signed
/// Its cryptography is its own (OpenSSL, the DES legacy provider loaded explicitly), not the client's.
class AccountServicePeer : public HttpPeer {
public:
    struct Config {
        std::string gameid;
        std::string gamekey;  ///< 32 lower-case hex digits
        std::string iv;       ///< 16 hex digits
        std::string spamPath = "/v2/douyinapi/content_spam";
        long maxSkewSeconds = 300;
    };

    /// What the next requests get instead of their answer. Transport and shape faults hit the next request
    /// of any path (before any check, so nothing is recorded as used); cipher faults hit the next encrypted
    /// reply.
    enum class Fault {
        Status500,     ///< HTTP 500
        Drop,          ///< the connection drops before the body
        NoReply,       ///< holds the request for 30 s (Stop cuts it short)
        EmptyBody,     ///< 200 with no text
        NotJson,       ///< 200 with an HTML page
        CodeAsString,  ///< "code": "200"
        NoData,        ///< success without "data"
        HugeBody,      ///< 4 MiB of JSON
        BadBase64,     ///< encrypted data that is not Base64
        WrongKey,      ///< encrypted under another key
        BadPadding,    ///< the right key, a last block without valid padding
    };

    struct Recorded {
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string Header(const std::string& name) const;
    };

    struct Account {
        std::string userid;
        std::string tokenid;
        std::string pi;  ///< empty until verified
        int age = -99;
    };

    explicit AccountServicePeer(Config config);
    ~AccountServicePeer() override;

    void SetFault(Fault fault, int times = 1);
    /// The next `times` validity tests answer 6003.
    void BarPlay(int times = 1);
    /// The spam path answers this text (empty restores the default answer).
    void SetSpamReply(std::string body);
    /// Presets the account of a markid (its userid and token, verified when pi is set).
    void SetAccount(const std::string& markid, Account account);
    /// The SMS code last sent for a markid, or empty.
    std::string VcodeFor(const std::string& markid) const;

    /// Every request received, oldest first.
    std::vector<Recorded> Requests() const;
    /// The codes of the refusals answered (4001 to 4011, 6003), oldest first.
    std::vector<int> Refusals() const;

    /// The peer's own signing and encryption, for tests that build replies by hand.
    static std::string SignValues(std::vector<std::string> values, const std::string& gamekey);
    static std::string EncryptDes(const std::string& plain, const std::string& key, const std::string& ivHex,
                                  bool validPadding = true);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace vtest
