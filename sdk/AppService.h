// The client of the maker's account service: account login, SMS login, the real-name checks and play
// report, and the text spam check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sdk/Result.h"

namespace engine {
class Behaviour;
}
namespace Vorlin::Package {
class BuildSettings;
}

namespace Sdk {

/// Where the account service is and what the game is called there: build settings, never in the sources
/// and never logged.
struct AppServiceConfig {
    // Build-settings keys.
    static constexpr const char* kApiUrlKey = "AccountApiUrl";    ///< base URL, paths are appended
    static constexpr const char* kGameIdKey = "AccountGameId";    ///< the game's UUID at the service
    static constexpr const char* kGameKeyKey = "AccountGameKey";  ///< 32 lower-case hexadecimal digits
    static constexpr const char* kIvKey = "AccountDesIv";         ///< reply IV, 16 hexadecimal digits
    static constexpr const char* kSpamUrlKey = "AccountSpamUrl";  ///< the whole spam-check URL

    std::string apiUrl;
    std::string gameid;
    std::string gamekey;
    std::string iv;
    std::string spamUrl;
    /// Every account request ends within this (then answers -1).
    double requestTimeoutSeconds = 15;
    double spamTimeoutSeconds = 10;
    /// Larger replies fail the request (-1) instead of being read.
    std::size_t maxReplyBytes = 1u << 20;

    /// The settings under the keys above; missing keys stay empty (with an Error line naming the key).
    static AppServiceConfig FromBuildSettings(const Vorlin::Package::BuildSettings& settings);
};

/// Sdk.AppService. Every operation answers its callback exactly once, on the main thread: local refusals
/// (code 2, a fixed text) at once and without a request; everything else from a routine on the holder
/// component after the reply, the time-out, or the holder's end (-1). Results: 1 with the payload; -1 for
/// transport and HTTP failures; the service's code with the text of its table, or the three-line text of
/// FailureText; 0 when the reply is empty, not JSON, without an integer "code", or without the data the call
/// reads (no cached value changes then). Failures are logged as errors with tokens and personal data masked.
/// Main thread only.
class AppService {
public:
    static constexpr const char* kUserIdKey = "qe_user_id";        ///< plain preferences
    static constexpr const char* kUserTokenKey = "qe_user_token";  ///< protected preferences
    /// Markids from 10 to 36 characters are sent (the refusal text says 16 to 36, as the service's does).
    static constexpr std::size_t kMarkidMin = 10;
    static constexpr std::size_t kMarkidMax = 36;

    /// Stores the component that runs the requests and the channel code. Reads the build settings first when
    /// Configure was not called.
    static void Init(engine::Behaviour* holder, const std::string& channel);
    /// Sets the service's settings (the start-up reads them from the build settings; tests set their own).
    static void Configure(const AppServiceConfig& config);
    static const AppServiceConfig& Config();

    /// Test hooks: the clock (whole seconds since 1970, UTC) and the nonce source (0 to 99999999). Empty
    /// restores the system clock and the random source.
    static void SetClock(std::function<std::int64_t()> unixSeconds);
    static void SetNonceSource(std::function<std::uint32_t()> nonce);
    /// Forgets everything held in memory (holder, settings, cached login, `_pi`, age, hooks), as a new
    /// process would start; the stored preferences stay.
    static void ResetForTests();

    /// The cached account id and session token: read from the stored preferences while the cache is empty.
    /// A token still in the plain preferences (earlier versions) moves to the protected store on first read.
    static std::string _userId();
    static std::string _tokenId();
    /// Caches the value; a non-empty one is stored at once (the token in the protected store).
    static void SetUserId(const std::string& value);
    static void SetTokenId(const std::string& value);
    /// The player's real-name identifier and age (-99 = unknown) from the last real-name reply.
    static const std::string& _pi();
    static int age();
    static const std::string& channel();

    /// Deletes the stored id and token and logs "删除token:" with what is left stored (nothing). The cached
    /// values stay in use until the process ends, as the service expects.
    static void DeleteLoginCache();

    static std::string MD5Hash(std::string_view input);
    /// Logs "AppService:" + msg as an error and returns msg.
    static std::string Logr(const std::string& msg);
    static std::int64_t GetUnixTime();

    /// Account login with a channel or device identity: answers (1, the account id) and stores the session.
    static void Login(const std::string& uid, const std::string& uname, ResultCallback action);
    /// Asks for an SMS code for `telNum`; the reply passes unchanged.
    static void PhoneAuth(const std::string& markid, const std::string& telNum, ResultCallback action);
    /// SMS login: answers (1, the decrypted JSON) and stores the session (and `_pi`, age when verified);
    /// every failure answers code 2.
    static void PhoneLogin(const std::string& markid, const std::string& vcode, ResultCallback action);
    /// The real-name state of an account; sets `_pi` and age.
    static void IdAuthCheck(const std::string& Userid, ResultCallback action);
    /// Real-name verification; sets `_pi` and age. Only an 18-character identity number is sent.
    static void IdAuth(const std::string& player_id, const std::string& name, const std::string& idNum,
                       ResultCallback action);
    /// Whether the player may play now: (1, the decrypted data), or 6003 when the rules bar them now.
    static void IdAuthValid(const std::string& player_id, ResultCallback action);
    /// The play-time report; needs `_pi` from a real-name reply of this process.
    static void IdAuthReport(const std::string& player_id, int bt, ResultCallback action);
    /// The text spam check: 5 transport failure, 4 unreadable answer, 2 flagged (the first prediction's
    /// "prob" is 1), 1 passed (also when the service reports an exception). Without an action nothing is
    /// logged or answered.
    static void CheckOutMsg(int scene, const std::string& content, ResultCallback action);

    /// The 15- or 18-digit national identity number (ASCII digits, a date-shaped middle part).
    static bool IsValidIdCardNumber(const std::string& idCardNumber);
};

}  // namespace Sdk
