/*
 * Builds JSON requests to an account service, posts them from a routine on a holder component, and
 * turns each reply into one code and text for the caller's callback. An account call checks its
 * arguments, fills and signs a body and hands it to PostJson; Send starts the routine, CheckError
 * judges the reply, and a per-call handler stores what the reply carries before it answers. The
 * spam check shares Exchange and Send but goes without signature and CheckError. Settings, login
 * and real-name data sit in one unlocked State, so calls belong on the main thread. Init with a
 * live component must precede the first request.
 */
#include "sdk/AppService.h"

#include <chrono>
#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ProtectedPreferences.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/WebRequestWait.h"
#include "sdk/AccountCrypto.h"
#include "sdk/LogMask.h"
#include "sdk/MainThreadQueue.h"

namespace Sdk {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kContentType = "application/json;charset=utf-8";

// Everything the static functions remember between calls, kept in one struct so that ResetForTests
// can drop it by assigning a fresh one.
struct State {
    engine::Ref<engine::Behaviour> holder;
    // Empty until Configure runs. Init reads the build settings only while this is empty, so a
    // configuration set earlier wins.
    std::optional<AppServiceConfig> config;
    std::string version;
    std::string channel;
    // Empty means not loaded: _userId() then asks the preferences, again on each call while
    // nothing is stored.
    std::string userId;
    std::string tokenId;
    // Held in memory only, so after a restart IdAuthReport refuses until a real-name reply has
    // filled it again.
    std::string pi;
    int age = -99;
    std::function<std::int64_t()> clock;
    std::function<std::uint32_t()> nonce;
};

// A function-local static is built on first use, so the order of static initialisation between
// source files does not matter.
State& S() {
    static State s;
    return s;
}

// Gives compact text with non-ASCII characters written as they are. The replace handler matters:
// the default one throws on invalid UTF-8, while this one writes U+FFFD for the bad bytes.
std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Every text that goes into a body: invalid UTF-8 would be written replaced but signed as it was.
std::string Text(std::string_view s) {
    return AccountCrypto::ToValidUtf8(s);
}

// The pointer leads into j and is valid only while j lives unchanged. Anything but an object,
// including the discarded value of a failed parse, gives null, so callers can look up members
// without testing the type first.
const Json* Member(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// An integer member that fits an int.
std::optional<int> IntMember(const Json& j, const char* key) {
    const Json* m = Member(j, key);
    if (!m || !m->is_number_integer()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, so each kind is range-checked in its
    // own type: 3000000000 is refused here, -3000000000 in the branch below. A value written as
    // 1.0 is a float and was already turned away above.
    if (m->is_number_unsigned()) {
        if (m->get<std::uint64_t>() > INT_MAX) return std::nullopt;
    } else if (m->get<std::int64_t>() < INT_MIN || m->get<std::int64_t>() > INT_MAX) {
        return std::nullopt;
    }
    return m->get<int>();
}

// A missing member and one of another type both read as the empty string, so callers need to test
// only for emptiness.
std::string StringMember(const Json& j, const char* key) {
    const Json* m = Member(j, key);
    return m && m->is_string() ? m->get<std::string>() : std::string();
}

// Stores id and token together, the token first, so a stored id always comes with its token.
void SetSession(const std::string& id, const std::string& token) {
    AppService::SetTokenId(token);
    AppService::SetUserId(id);
    if (engine::Preferences::HasKey(AppService::kUserTokenKey)) {
        engine::Preferences::DeleteKey(AppService::kUserTokenKey);  // an earlier version's plain copy
        engine::Preferences::Save();
    }
}

// What every real-name reply may carry.
void TakeRealName(const Json& data) {
    // A member that is missing or has the wrong type leaves the cached value as it was.
    if (const Json* pi = Member(data, "pi"); pi && pi->is_string()) S().pi = pi->get<std::string>();
    if (auto age = IntMember(data, "age")) S().age = *age;
}

// The reply judged: code 1 with the reply text on success, else the failure's code and message.
struct Judged {
    int code = 0;
    std::string message;
    long status = 0;
    std::string text;
    // Stays null after a transport failure or an empty reply, and is a discarded value when the
    // text was not JSON.
    Json json;
};

// Gives null for a code outside the table, which sends CheckError to FailureText. Each template
// must contain "{0}": CheckError passes the position it finds straight to replace, which throws if
// the placeholder is absent, so a new entry needs it too.
const char* TableText(int code) {
    switch (code) {
        case 4001:
            return "code = {0},错误的随机数";
        case 4002:
            return "code = {0},错误的时间";
        case 4003:
            return "code = {0},错误的签名";
        case 4004:
            return "code = {0},错误的游戏";
        case 4005:
            return "code = {0},错误的授权";
        case 4006:
            return "code = {0},错误的订单";
        case 4007:
            return "code = {0},错误的标识";
        case 4008:
            return "code = {0},用户登录异常";
        case 4009:
            return "code = {0},服务器维护中";
        case 4010:
            return "code = {0},验证码错误或者已过期";
        case 4011:
            return "code = {0},实名制验证失败";
        case 4012:
            return "code = {0},登陆奖励领取失败";
        case 5001:
            return "code = {0},vip每日奖励领取失败";
        default:
            return nullptr;
    }
}

// Works from the outside in: transport result, empty text, JSON shape, integer code, then the
// meaning of that code. The first check that fails fixes code and message, so a success handler
// can rely on j.json being an object.
Judged CheckError(const engine::HttpResponse& r) {
    Judged j;
    j.status = r.status;
    if (r.result != engine::HttpResult::Success) {
        j.code = -1;
        j.message = FailureText(-1, r.Error(), r.status);
        return j;
    }
    j.text = r.Text();
    // Fills j and returns a copy of it, so that a check can leave the function in one statement.
    // Code 0 marks a reply that arrived but could not be used.
    const auto fail0 = [&j](const char* why) {
        j.code = 0;
        j.message = FailureText(0, why, j.status);
        return j;
    };
    if (j.text.empty()) return fail0("");
    // The false turns exceptions off: malformed text yields a discarded value, which the next line
    // tests.
    j.json = Json::parse(j.text, nullptr, false);
    if (j.json.is_discarded() || !j.json.is_object()) return fail0("the reply is not a JSON object");
    const std::optional<int> code = IntMember(j.json, "code");
    if (!code) return fail0("the reply's code is not an integer");
    const int c = *code;
    if (c == 200 || c == 2000 || c == 2100 || c == 2200) {
        j.code = 1;
        j.message = j.text;
    } else if (const char* table = TableText(c)) {
        j.code = c;
        j.message = table;
        // Swaps the three characters "{0}" for the number, so the text for 4001 begins with "code
        // = 4001".
        j.message.replace(j.message.find("{0}"), 3, std::to_string(c));
    } else {
        j.code = c;
        j.message = FailureText(c, "", j.status);
    }
    return j;
}

// One request in flight. Answers exactly once: from the completion, or, when the routine is dropped before
// the reply (the holder stopped), with a transport failure in the next main-thread step.
struct Exchange {
    std::string url;
    std::string logUrl;  // the URL as logged: the service's address is a setting and stays out of the log
    std::string request;
    ResultCallback action;
    // Used when there is no reply to judge: no holder, a routine that did not start, or
    // destruction before an answer. PhoneLogin changes it to 2 and the spam check to 5.
    int transportFailureCode = -1;
    // Gets the exchange as a parameter and must not capture its shared_ptr. A captured one would
    // form a cycle, the exchange would never be destroyed, and the destructor could not answer for
    // an abandoned request.
    std::function<void(Exchange&, const engine::HttpResponse&)> complete;
    bool answered = false;

    bool silentWithoutAction = false;  // the spam check neither logs nor answers without an action

    void Answer(int code, const std::string& message) {
        if (answered) return;
        // Set before the call, so a callback that throws or leads back here cannot cause a second
        // answer.
        answered = true;
        action(code, message);
    }
    void LogFailure(const std::string& message) const {
        engine::Debug::LogError("请求:url=" + logUrl + "\r\ndata=" + LogMask::Mask(request) +
                                "\r\nerror=" + message);
    }
    // The error line of a failed request, then the answer.
    void Fail(int code, const std::string& message) {
        // Tested before both steps, so that a spam check without an action skips the log line as
        // well as the answer.
        if (!action && silentWithoutAction) return;
        LogFailure(message);
        Answer(code, message);
    }
    // Runs when the last shared_ptr goes. The posted closure takes the action, the code and the
    // message by value, because this object no longer exists when the closure runs.
    ~Exchange() {
        if (answered || !action) return;
        const std::string message = FailureText(-1, "the request was abandoned: its holder stopped", 0);
        LogFailure(message);
        // Not from here, while the holder is being torn down: the next main-thread step answers.
        MainThreadQueue::Post(
            [cb = std::move(action), code = transportFailureCode, message] { cb(code, message); });
    }
};

// The by-value shared_ptr lives in the coroutine frame and keeps the exchange alive across the
// co_await. If the frame is destroyed while waiting, that reference goes with it, and ~Exchange
// answers in place of complete.
engine::Routine RequestRoutine(std::shared_ptr<Exchange> ex, engine::HttpRequest request) {
    Vorlin::WebRequestWait wait(std::move(request));
    co_await wait;
    const engine::HttpResponse response = wait.TakeResponse();
    ex->complete(*ex, response);
}

void Send(const std::shared_ptr<Exchange>& ex, double timeoutSeconds) {
    const AppServiceConfig& config = AppService::Config();
    engine::Behaviour* holder = S().holder.Get();
    // Checked for each request, since the component may have gone after Init. Fail answers on the
    // spot, without a routine.
    if (!holder) {
        ex->Fail(ex->transportFailureCode,
                 FailureText(-1, "AppService.Init was not called with a live component", 0));
        return;
    }
    engine::HttpRequest request = engine::HttpRequest::Post(ex->url, ex->request, kContentType,
                                                            timeoutSeconds > 0 ? timeoutSeconds : 0);
    // Assigns the whole header collection, so a further header belongs in this list. "av" carries
    // the application version that Init stored.
    request.headers = {{"Content-Type", kContentType}, {"av", S().version}};
    request.maxBodyBytes = config.maxReplyBytes;
    const auto handle = holder->StartRoutine(RequestRoutine(ex, std::move(request)));
    // The test of answered avoids a second log line: Answer would ignore the repeat, but Fail logs
    // before it gets there.
    if (handle.IsNull() && !ex->answered)
        ex->Fail(ex->transportFailureCode,
                 FailureText(-1, "the holder cannot run routines (inactive or disabled)", 0));
}

std::shared_ptr<Exchange> MakeExchange(std::string url, std::string logUrl, const Json& body,
                                       ResultCallback action) {
    auto ex = std::make_shared<Exchange>();
    ex->url = std::move(url);
    ex->logUrl = std::move(logUrl);
    // The body becomes text once, here. The same string is sent, logged in masked form and, in the
    // spam check, quoted in the answer, so later changes to the Json have no effect.
    ex->request = Dump(body);
    ex->action = std::move(action);
    return ex;
}

using SuccessHandler = std::function<void(Exchange&, const Judged&)>;

// Sends a signed body; a judged success goes to `onSuccess`, any failure is logged and answered (with
// `failureCode` in place of every failure's own code when given).
void PostJson(const std::string& path, const Json& body, ResultCallback action, SuccessHandler onSuccess,
              std::optional<int> failureCode = std::nullopt) {
    auto ex =
        MakeExchange(AppService::Config().apiUrl + path,
                     std::string("<") + AppServiceConfig::kApiUrlKey + ">" + path, body, std::move(action));
    // Covers the failures without a reply; the handler below covers the judged ones, so a call
    // that passes failureCode gets it in both cases.
    if (failureCode) ex->transportFailureCode = *failureCode;
    ex->complete = [onSuccess = std::move(onSuccess), failureCode](Exchange& e,
                                                                   const engine::HttpResponse& r) {
        const Judged j = CheckError(r);
        // With a failureCode of 2, a reply judged 4010 is answered as 2 while the message still
        // names 4010. Without one, 4010 itself reaches the caller.
        if (j.code != 1)
            e.Fail(failureCode.value_or(j.code), j.message);
        else
            onSuccess(e, j);
    };
    Send(ex, AppService::Config().requestTimeoutSeconds);
}

// The plain JSON text of an encrypted "data" member, or none after the failure was logged and answered: a
// reply without the data is code 0 (the three-line text), one that does not decrypt `decryptFailureCode`.
std::optional<std::string> DecryptData(Exchange& ex, const Judged& j, const std::string& key, int missingCode,
                                       int decryptFailureCode) {
    const Json* data = Member(j.json, "data");
    if (!data || !data->is_string()) {
        ex.Fail(missingCode, FailureText(0, "the reply has no encrypted data", j.status));
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> plain;
    // An IV setting that ParseIv does not accept counts as a decryption failure, so it ends in
    // decryptFailureCode and not in missingCode.
    if (const auto iv = AccountCrypto::ParseIv(AppService::Config().iv))
        plain = AccountCrypto::DecryptDes(data->get<std::string>(), key, *iv, &error);
    else
        error = "the IV setting is not 16 hexadecimal digits";
    // A wrong key passes the padding check about once in 256: only JSON counts as decrypted.
    if (plain && !Json::accept(*plain)) {
        plain.reset();
        error = "the plain text is not JSON";
    }
    if (!plain) {
        const std::string message = "DES解密字符串错误 : " + error;
        // Logged and answered separately instead of through Fail, so the log line holds just this
        // message, without the URL and the request.
        engine::Debug::LogError(message);
        ex.Answer(decryptFailureCode, message);
    }
    // An empty result tells the caller that the answer has already gone out; all that is left to
    // do is return.
    return plain;
}

// Starts a body with the members the signed calls share. ordered_json keeps insertion order, so
// both the values handed to Sign and the text sent follow the order in which a call adds its
// members.
Json GetPostJson() {
    Json j;
    j["gameid"] = Text(AppService::Config().gameid);
    auto& s = S();
    // The generator is static inside the lambda: it is seeded once, on the first request without a
    // nonce hook, and continues from there.
    const std::uint32_t nonce = s.nonce ? s.nonce() : [] {
        static std::mt19937 gen{std::random_device{}()};
        return std::uniform_int_distribution<std::uint32_t>(0, 99999999)(gen);
    }();
    // Sent as a string without leading zeros. The modulo matters for a hook's value, where
    // 123456789 becomes "23456789"; the random source already stays below the limit.
    j["nonce"] = std::to_string(nonce % 100000000u);
    j["timestamp"] = AppService::GetUnixTime();
    return j;
}

// Reads the session through the accessors, so an id or token stored by an earlier run is loaded
// when the cache is empty.
Json GetPostUserJson() {
    Json j = GetPostJson();
    j["userid"] = Text(AppService::_userId());
    j["token"] = Text(AppService::_tokenId());
    return j;
}

// Has to be the last step on a body. The sign covers the members present now, so one added later
// would travel unsigned, and a second call would take the first sign in as a value.
void AddSign(Json& body) {
    std::vector<std::string> values;
    values.reserve(body.size());
    // Strings are signed without their JSON quotes, other values as their JSON text: a timestamp
    // of 1700000000 contributes those ten digits, an empty "icon" an empty string.
    for (const auto& [name, value] : body.items())
        values.push_back(value.is_string() ? value.get<std::string>() : Dump(value));
    body["sign"] = AccountCrypto::Sign(std::move(values), AppService::Config().gamekey);
}

// The local refusals: answered at once, nothing sent.
void Refuse(const ResultCallback& action, const std::string& message) {
    // Runs the callback inside the caller's own call, before that call returns, and writes no log
    // line.
    action(2, message);
}

// Measures UTF-16 length and not bytes: ten common Chinese characters take 30 bytes in UTF-8 but
// count as 10 and pass. Both bounds are included, so 9 and 37 are refused.
bool MarkidFits(const std::string& markid) {
    const std::size_t n = AccountCrypto::Utf16Length(markid);
    return n >= AppService::kMarkidMin && n <= AppService::kMarkidMax;
}
constexpr const char* kMarkidRefusal = "markid长度不在16-36之间";

// The SMS calls' signed body: the common members, "markid", then their own member.
Json MarkidBody(const std::string& markid, const char* member, const std::string& value) {
    Json body = GetPostJson();
    body["markid"] = Text(markid);
    // The member's name must differ from those already in the body; the index operator would
    // overwrite the existing value instead of adding one.
    body[member] = Text(value);
    AddSign(body);
    return body;
}

// The real-name replies: their "data" object updates `_pi` and age; the reply then passes unchanged.
void RealNameReply(Exchange& ex, const Judged& j) {
    const Json* data = Member(j.json, "data");
    if (!data || !data->is_object())
        return ex.Fail(0, FailureText(0, "the reply has no data object", j.status));
    // Updated before the answer, so the callback can already read the new values through _pi() and
    // age().
    TakeRealName(*data);
    ex.Answer(1, j.text);
}

std::string StoredToken() {
    using engine::Preferences;
    using engine::ProtectedPreferences;
    // The protected store wins when both hold the key. The plain copy is then left alone here;
    // SetSession or DeleteLoginCache removes it.
    if (ProtectedPreferences::HasKey(AppService::kUserTokenKey))
        return ProtectedPreferences::GetString(AppService::kUserTokenKey);
    if (!Preferences::HasKey(AppService::kUserTokenKey)) return {};
    // An earlier version's plain token: into the protected store first, only then out of the plain one.
    const std::string token = Preferences::GetString(AppService::kUserTokenKey);
    // An empty plain token needs no move and is just deleted. If the protected write fails, the
    // plain copy stays and the move is tried again on the next read with an empty cache.
    if (token.empty() || ProtectedPreferences::SetString(AppService::kUserTokenKey, token)) {
        Preferences::DeleteKey(AppService::kUserTokenKey);
        Preferences::Save();
    }
    return token;
}

}  // namespace

AppServiceConfig AppServiceConfig::FromBuildSettings(const Vorlin::Package::BuildSettings& settings) {
    AppServiceConfig c;
    // Reading goes on after a missing key, so one start names all the missing keys in the log.
    const auto read = [&settings](const char* key, std::string& out) {
        if (auto v = settings.Get(key))
            out = *v;
        else
            engine::Debug::LogError(std::string("AppService: the build setting ") + key + " is missing");
    };
    read(kApiUrlKey, c.apiUrl);
    read(kGameIdKey, c.gameid);
    read(kGameKeyKey, c.gamekey);
    read(kIvKey, c.iv);
    read(kSpamUrlKey, c.spamUrl);
    return c;
}

void AppService::Init(engine::Behaviour* holder, const std::string& channel) {
    auto& s = S();
    if (!s.config) {
        std::string error;
        const auto settings =
            Vorlin::Package::BuildSettings::Load(Vorlin::Package::BuildSettings::Path(), &error);
        if (!settings.Loaded()) engine::Debug::LogError("AppService: no build settings (" + error + ")");
        // Runs even when loading failed. The configuration then counts as set, and a later Init
        // does not try the build settings again.
        Configure(AppServiceConfig::FromBuildSettings(settings));
    }
    // Replaced on each call, so a second Init sends later requests through the new component while
    // the settings stay.
    s.holder = holder;
    s.channel = channel;
    s.version = engine::Application::version();
}

void AppService::Configure(const AppServiceConfig& config) {
    auto& c = S().config.emplace(config);
    // Paths are appended with their own leading slash: a base ending in "/" plus "/v2/login" would
    // contain "//v2/login". The spam URL is used whole and stays as given.
    while (!c.apiUrl.empty() && c.apiUrl.back() == '/')
        c.apiUrl.pop_back();
}

const AppServiceConfig& AppService::Config() {
    // Stands in until Configure has run, so callers need no check: the time-outs and the size
    // limit have their defaults, the texts are empty.
    static const AppServiceConfig kNone;
    return S().config ? *S().config : kNone;
}

void AppService::SetClock(std::function<std::int64_t()> unixSeconds) {
    S().clock = std::move(unixSeconds);
}

void AppService::SetNonceSource(std::function<std::uint32_t()> nonce) {
    S().nonce = std::move(nonce);
}

void AppService::ResetForTests() {
    S() = State{};
}

std::string AppService::_userId() {
    auto& s = S();
    if (s.userId.empty()) s.userId = engine::Preferences::GetString(kUserIdKey);
    return s.userId;
}

std::string AppService::_tokenId() {
    auto& s = S();
    // This read can also write: StoredToken may move a plain token into the protected store.
    if (s.tokenId.empty()) s.tokenId = StoredToken();
    return s.tokenId;
}

void AppService::SetUserId(const std::string& value) {
    S().userId = value;
    // An empty value clears the cache but not the store, so the next _userId() reads the stored id
    // back. SetTokenId follows the same rule.
    if (value.empty()) return;
    engine::Preferences::SetString(kUserIdKey, value);
    engine::Preferences::Save();
}

void AppService::SetTokenId(const std::string& value) {
    S().tokenId = value;
    if (!value.empty()) engine::ProtectedPreferences::SetString(kUserTokenKey, value);
}

const std::string& AppService::_pi() {
    return S().pi;
}

int AppService::age() {
    return S().age;
}

const std::string& AppService::channel() {
    return S().channel;
}

void AppService::DeleteLoginCache() {
    engine::Preferences::DeleteKey(kUserIdKey);
    // Without this, a leftover plain token would be found by StoredToken on a later read and moved
    // back into the protected store.
    engine::Preferences::DeleteKey(kUserTokenKey);
    engine::Preferences::Save();
    engine::ProtectedPreferences::DeleteKey(kUserTokenKey);
    // What is left stored is shown, which is nothing unless the deletion failed; a token never is.
    const bool left = engine::ProtectedPreferences::HasKey(kUserTokenKey);
    engine::Debug::LogError(std::string("删除token:") + (left ? LogMask::kMask : ""));
}

std::string AppService::MD5Hash(std::string_view input) {
    return AccountCrypto::MD5Hash(input);
}

std::string AppService::Logr(const std::string& msg) {
    engine::Debug::LogError("AppService:" + msg);
    return msg;
}

std::int64_t AppService::GetUnixTime() {
    if (S().clock) return S().clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void AppService::Login(const std::string& uid, const std::string& uname, ResultCallback action) {
    Json body = GetPostJson();
    body["markid"] = Text(uid);
    body["type"] = 1;
    body["name"] = Text(uname);
    body["icon"] = "";
    AddSign(body);
    PostJson("/api/User/Login", body, std::move(action), [](Exchange& ex, const Judged& j) {
        const Json* data = Member(j.json, "data");
        const Json* id = data ? Member(*data, "userid") : nullptr;
        // The id may come as a string or as an integer: 12345 becomes "12345". Any other type
        // counts as missing.
        const std::string userId = !id                       ? ""
                                   : id->is_string()         ? id->get<std::string>()
                                   : id->is_number_integer() ? id->dump()
                                                             : "";
        const std::string token = data ? StringMember(*data, "tokenid") : "";
        if (userId.empty() || token.empty())
            return ex.Fail(0, FailureText(0, "the reply has no data.userid and data.tokenid", j.status));
        // Reached only with both values present, so an incomplete reply cannot replace half of a
        // session. The callback runs afterwards and already sees the new login.
        SetSession(userId, token);
        ex.Answer(1, userId);
    });
}

void AppService::PhoneAuth(const std::string& markid, const std::string& telNum, ResultCallback action) {
    if (!MarkidFits(markid)) return Refuse(action, kMarkidRefusal);
    PostJson("/v2/sendVcode", MarkidBody(markid, "tel", telNum), std::move(action),
             [](Exchange& ex, const Judged& j) { ex.Answer(1, j.text); });
}

void AppService::PhoneLogin(const std::string& markid, const std::string& vcode, ResultCallback action) {
    if (!MarkidFits(markid)) return Refuse(action, kMarkidRefusal);
    PostJson(
        "/v2/login", MarkidBody(markid, "vcode", vcode), std::move(action),
        [](Exchange& ex, const Judged& j) {
            // This reply is decrypted with a key made from the game key alone; IdAuthValid adds
            // the session token. The two 2s match the failureCode given to PostJson below, which
            // covers transport and service errors, while these cover data that cannot be read.
            const auto plain = DecryptData(ex, j, AccountCrypto::DesKeyWithoutToken(Config().gamekey), 2, 2);
            if (!plain) return;
            // DecryptData has already accepted this text as JSON, but it may still be an array or
            // a number; StringMember then gives empty strings and the call fails below.
            const Json user = Json::parse(*plain, nullptr, false);
            // Member names are case-sensitive: "Userid" and "Tokenid" here, "userid" and "tokenid"
            // in the reply to Login.
            const std::string id = StringMember(user, "Userid");
            const std::string token = StringMember(user, "Tokenid");
            if (id.empty() || token.empty())
                return ex.Fail(2, FailureText(0, "the decrypted data has no Userid and Tokenid", j.status));
            SetSession(id, token);
            // Optional: the login succeeds without it and leaves the cached real-name values
            // alone.
            if (const Json* idauth = Member(user, "idauth")) TakeRealName(*idauth);
            ex.Answer(1, *plain);
        },
        2);
}

void AppService::IdAuthCheck(const std::string& Userid, ResultCallback action) {
    Json body = GetPostJson();
    body["Userid"] = Text(Userid);
    // A separate member beside the "gameid" from GetPostJson, since names differ by case; both are
    // sent and signed with the same value.
    body["Gameid"] = Text(Config().gameid);
    AddSign(body);
    PostJson("/v2/idauth-query", body, std::move(action), &RealNameReply);
}

void AppService::IdAuth(const std::string& player_id, const std::string& name, const std::string& idNum,
                        ResultCallback action) {
    if (name.empty() || idNum.empty()) return Refuse(action, "姓名和身份证号不能为空");
    // The pattern tested next also matches the 15-digit form, so this length check is what keeps
    // that form from being sent.
    if (AccountCrypto::Utf16Length(idNum) != 18) return Refuse(action, "身份证号码长度不正确");
    if (!IsValidIdCardNumber(idNum)) return Refuse(action, "身份证号码格式不正确");
    Json body = GetPostJson();
    body["player_id"] = Text(player_id);
    body["Gameid"] = Text(Config().gameid);
    body["name"] = Text(name);
    body["idNum"] = Text(idNum);
    AddSign(body);
    PostJson("/v2/idauth-check", body, std::move(action), &RealNameReply);
}

void AppService::IdAuthValid(const std::string& player_id, ResultCallback action) {
    if (_tokenId().empty() || _userId().empty()) return Refuse(action, "请登录游戏");
    Json body = GetPostUserJson();
    body["player_id"] = Text(player_id);
    AddSign(body);
    // The encrypted-reply path of a session (its own refusal without an id cannot apply after the check
    // above): the data is under the token's key.
    PostJson("/v2/api/idauth-valid", body, std::move(action), [](Exchange& ex, const Judged& j) {
        // A reply without the data is answered with 0, one that does not decrypt with -1.
        const auto plain =
            DecryptData(ex, j, AccountCrypto::DesKeyWithToken(_tokenId(), Config().gamekey), 0, -1);
        if (!plain) return;
        TakeRealName(Json::parse(*plain, nullptr, false));
        ex.Answer(1, *plain);
    });
}

void AppService::IdAuthReport(const std::string& player_id, int bt, ResultCallback action) {
    if (S().pi.empty()) return Refuse(action, "请先实名认证后上报");
    Json body = GetPostJson();
    body["player_id"] = Text(player_id);
    body["Gameid"] = Text(Config().gameid);
    body["pi"] = Text(S().pi);
    body["bt"] = bt;
    body["ct"] = 0;
    AddSign(body);
    PostJson("/v2/idauth-report", body, std::move(action),
             [](Exchange& ex, const Judged& j) { ex.Answer(1, j.text); });
}

void AppService::CheckOutMsg(int scene, const std::string& content, ResultCallback action) {
    Json body;
    body["scene"] = scene;
    body["content"] = Text(content);
    // Built without PostJson because this reply has its own shape and codes: CheckError would
    // demand an integer "code" at the top level, while here it is read from the first element of
    // "data".
    auto ex = MakeExchange(Config().spamUrl, std::string("<") + AppServiceConfig::kSpamUrlKey + ">", body,
                           std::move(action));
    ex->transportFailureCode = 5;
    ex->silentWithoutAction = true;
    ex->complete = [](Exchange& e, const engine::HttpResponse& r) {
        // Leaves before any parsing or logging. The exchange stays unanswered, which ~Exchange
        // accepts when the action is empty.
        if (!e.action) return;
        // The answer names the URL and the texts; the log line masks them.
        const auto format = [](const char* head, const std::string& url, const std::string& request,
                               const char* tail, const std::string& last) {
            return head + url + "\ndata=" + request + tail + last;
        };
        if (!r.Ok()) {
            Logr(format("API错误:url=", e.logUrl, LogMask::Mask(e.request), "\n请求错误:", r.Error()));
            return e.Answer(5, format("API错误:url=", e.url, e.request, "\n请求错误:", r.Error()));
        }
        const std::string text = r.Text();
        const Json reply = Json::parse(text, nullptr, false);
        // Tested before "data", so a reply with both members is answered with 1 even if it also
        // holds predictions.
        if (Member(reply, "code") && Member(reply, "exception")) return e.Answer(1, "请求错误:" + text);
        const Json* data = Member(reply, "data");
        const Json* first = data && data->is_array() && !data->empty() ? &(*data)[0] : nullptr;
        const Json* code = first ? Member(*first, "code") : nullptr;
        const Json* predicts = first ? Member(*first, "predicts") : nullptr;
        // The code has to be the number 0 and "predicts" a non-empty array; anything else, such as
        // the text "0", falls through to answer 4.
        if (code && code->is_number() && *code == 0 && predicts && predicts->is_array() &&
            !predicts->empty()) {
            const Json& prediction = (*predicts)[0];
            const Json* prob = Member(prediction, "prob");
            // An exact comparison: 1 and 1.0 are flagged, 0.99 is not. A missing or non-numeric
            // "prob" counts as not flagged.
            const bool flagged = prob && prob->is_number() && prob->get<double>() == 1.0;
            return e.Answer(flagged ? 2 : 1, Dump(prediction));
        }
        Logr(format("未知错误:url=", e.logUrl, LogMask::Mask(e.request), "\n结果:", LogMask::Mask(text)));
        e.Answer(4, format("未知错误:url=", e.url, e.request, "\n结果:", text));
    };
    Send(ex, Config().spamTimeoutSeconds);
}

bool AppService::IsValidIdCardNumber(const std::string& idCardNumber) {
    // The 15- and the 18-digit form; std::regex reads bytes, so only ASCII digits can match.
    static const std::regex pattern(
        "^(^[1-9][0-9]{7}((0[0-9])|(1[0-2]))(([012][0-9])|3[0-1])[0-9]{3}$)|"
        "(^[1-9][0-9]{5}[1-9][0-9]{3}((0[0-9])|(1[0-2]))(([012][0-9])|3[0-1])(([0-9]{4})|[0-9]{3}[Xx])$)$");
    // Checks the shape alone, with month 00 to 12, day 00 to 31 and no check digit computed.
    // 100000200001010000 splits into 100000, 2000, 01, 01 and 0000 and matches; with 13 as the
    // month it would not. In the 18-digit form the last place may also be X or x.
    return std::regex_match(idCardNumber, pattern);
}

}  // namespace Sdk
