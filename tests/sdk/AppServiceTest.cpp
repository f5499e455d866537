/*
 * Drives the account client against a fake service over real loopback HTTP and checks answers,
 * requests, stored values and log lines. Each test starts from a fixture that points the
 * configuration at the peer and initialises the client as a start-up would. Run performs one
 * operation, pumps until it is answered and insists on exactly one answer. The client keeps its
 * session in static state, so tests call ResetForTests and reload the stores when they need to see
 * what is really on disk. Faults set on the peer hit one request and must be set again for the
 * next.
 */
#include "sdk/AppService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SdkTestKit.h"
#include "engine/platform/AtomicFile.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "peers/AccountServicePeer.h"
#include "sdk/SdkTypes.h"

namespace {

using engine::LogType;
using Sdk::AppService;
using vtest::AccountServicePeer;
using Fault = AccountServicePeer::Fault;
using Json = nlohmann::ordered_json;

constexpr const char* kGameId = "00000000-0000-0000-0000-000000000001";
constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kIv = "0102030405060708";
constexpr const char* kMarkid = "device-abc-1234567";

// ordered_json keeps members as they stand in the text, so the result shows the order sent and not
// an alphabetical one.
std::vector<std::string> Keys(const std::string& body) {
    std::vector<std::string> keys;
    const Json parsed = Json::parse(body);
    for (const auto& [k, v] : parsed.items())
        keys.push_back(k);
    return keys;
}

// Peer and client share one game id, key and IV, so signatures match and encrypted replies can be
// read unless a test changes one side.
class AppServiceTest : public sdktest::SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        config.apiUrl = peer.BaseUrl() + "/";  // a trailing slash is dropped
        config.gameid = kGameId;
        config.gamekey = kGameKey;
        config.iv = kIv;
        config.spamUrl = peer.BaseUrl("/v2/douyinapi/content_spam");
        Start();
    }
    /// What the start-up does in a new process.
    void Start() {
        AppService::Configure(config);
        AppService::Init(holder, "22");
    }

    /// Runs one operation to its answer and returns it (the test fails on anything but one answer).
    sdktest::Answer Run(const std::function<void(Sdk::ResultCallback)>& call) {
        // Old answers are cleared first, so the count below covers this operation alone.
        answers.clear();
        call(Recorder());
        PumpAnswers();
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? sdktest::Answer{-1000, "no answer"} : answers.back();
    }
    // A failed ASSERT leaves only this helper, not the calling test.
    void LoginByDevice() {
        ASSERT_EQ(Run([](auto cb) { AppService::Login(kMarkid, "tester", cb); }).code, 1);
    }
    void PhoneLoginAs(const std::string& markid) {
        ASSERT_EQ(Run([&](auto cb) { AppService::PhoneAuth(markid, "13800000000", cb); }).code, 1);
        // The code is fetched from the peer after PhoneAuth has been answered, as that request is
        // what has it sent.
        ASSERT_EQ(Run([&](auto cb) { AppService::PhoneLogin(markid, peer.VcodeFor(markid), cb); }).code, 1);
    }
    // The latest request the peer has recorded, or an empty record when there was none.
    AccountServicePeer::Recorded Last() const {
        auto all = peer.Requests();
        return all.empty() ? AccountServicePeer::Recorded{} : all.back();
    }

    AccountServicePeer peer{{kGameId, kGameKey, kIv}};
    Sdk::AppServiceConfig config;
};

TEST_F(AppServiceTest, LoginAnswersTheAccountIdAndTheSessionSurvivesAStop) {
    const auto a = Run([](auto cb) { AppService::Login(kMarkid, "tester", cb); });
    EXPECT_EQ(a.code, 1);
    EXPECT_EQ(a.message, "u1");
    const auto req = Last();
    EXPECT_EQ(req.path, "/api/User/Login");
    EXPECT_EQ(req.Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(req.Header("av"), engine::Application::version());
    const Json body = Json::parse(req.body);
    // The signature goes last, after the members it covers.
    EXPECT_EQ(Keys(req.body), (std::vector<std::string>{"gameid", "nonce", "timestamp", "markid", "type",
                                                        "name", "icon", "sign"}));
    EXPECT_TRUE(body["nonce"].is_string());
    EXPECT_TRUE(body["timestamp"].is_number_integer());
    EXPECT_EQ(body["type"], 1);
    EXPECT_EQ(body["icon"], "");
    // The answer holds only the account id; the token is reachable through its accessor alone.
    const std::string token = AppService::_tokenId();
    EXPECT_FALSE(token.empty());

    // Both are on disk at once, the token only in the protected store.
    EXPECT_FALSE(engine::Preferences::HasKey(AppService::kUserTokenKey));
    // Dropping the cached session and rereading both stores imitates a new process, so the values
    // below can only come from disk.
    AppService::ResetForTests();
    engine::Preferences::Reload();
    engine::ProtectedPreferences::Reload();
    EXPECT_EQ(AppService::_userId(), "u1");
    EXPECT_EQ(AppService::_tokenId(), token);
    EXPECT_EQ(engine::ProtectedPreferences::GetString(AppService::kUserTokenKey), token);
}

TEST_F(AppServiceTest, EveryCallSendsItsMembersInOrderAndTheRealNameFlowSetsPiAndAge) {
    PhoneLoginAs("phone-markid-0001");
    // The SMS login answers with the decrypted data as JSON. It is read here because the next Run
    // clears the answers.
    const std::string plain = answers.back().message;
    EXPECT_EQ(Json::parse(plain)["Userid"], AppService::_userId());
    EXPECT_EQ(AppService::_pi(), "");  // not verified yet: no idauth
    // The age stands at -99 until a real name has been verified.
    EXPECT_EQ(AppService::age(), -99);

    // The query alone leaves pi empty; only the IdAuth call that follows sets it together with the
    // age.
    EXPECT_EQ(Run([](auto cb) { AppService::IdAuthCheck(AppService::_userId(), cb); }).code, 1);
    EXPECT_EQ(AppService::_pi(), "");
    const auto check =
        Run([](auto cb) { AppService::IdAuth(AppService::_userId(), "张三", "110101199003071234", cb); });
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(Json::parse(check.message)["data"]["errcode"], 0);
    const std::string pi = AppService::_pi();
    EXPECT_FALSE(pi.empty());
    EXPECT_GT(AppService::age(), 18);

    AppService::SetUserId("");  // an empty id is not stored: the next read loads the stored one again
    const auto valid = Run([](auto cb) { AppService::IdAuthValid("player-1", cb); });
    EXPECT_EQ(valid.code, 1);
    EXPECT_EQ(Json::parse(valid.message)["pi"], pi);
    EXPECT_EQ(Run([](auto cb) { AppService::IdAuthReport("player-1", 120, cb); }).code, 1);
    EXPECT_EQ(Run([](auto cb) { AppService::CheckOutMsg(1, "hello", cb); }).code, 1);

    using K = std::vector<std::string>;
    // Spelling counts as well as order: some calls send "Userid", others "userid", and several
    // carry "Gameid" besides "gameid". The spam check is the one call without common members or a
    // signature.
    const std::map<std::string, K> expected = {
        {"/v2/sendVcode", {"gameid", "nonce", "timestamp", "markid", "tel", "sign"}},
        {"/v2/login", {"gameid", "nonce", "timestamp", "markid", "vcode", "sign"}},
        {"/v2/idauth-query", {"gameid", "nonce", "timestamp", "Userid", "Gameid", "sign"}},
        {"/v2/idauth-check",
         {"gameid", "nonce", "timestamp", "player_id", "Gameid", "name", "idNum", "sign"}},
        {"/v2/api/idauth-valid", {"gameid", "nonce", "timestamp", "userid", "token", "player_id", "sign"}},
        {"/v2/idauth-report",
         {"gameid", "nonce", "timestamp", "player_id", "Gameid", "pi", "bt", "ct", "sign"}},
        {"/v2/douyinapi/content_spam", {"scene", "content"}},
    };
    std::set<std::string> seen;
    for (const auto& req : peer.Requests()) {
        // Stops at an unknown path, because at() below would throw for it.
        ASSERT_TRUE(expected.count(req.path)) << req.path;
        EXPECT_EQ(Keys(req.body), expected.at(req.path)) << req.path;
        seen.insert(req.path);
        if (req.path == "/v2/idauth-report") {
            const Json body = Json::parse(req.body);
            EXPECT_EQ(body["bt"], 120);
            EXPECT_EQ(body["ct"], 0);
            EXPECT_EQ(body["pi"], pi);
        }
    }
    // Every request had a known path, so equal sizes mean that each expected call was made at
    // least once.
    EXPECT_EQ(seen.size(), expected.size());
    EXPECT_TRUE(peer.Refusals().empty());
}

TEST_F(AppServiceTest, AVerifiedPhoneLoginCarriesTheRealNameAnd6003BarsPlay) {
    // The account's fields are user id, token, pi and age, as the four checks after the login
    // show.
    peer.SetAccount("phone-markid-0002", {"u77", "abcd-ef12-3456", "pi-77", 20});
    PhoneLoginAs("phone-markid-0002");
    EXPECT_EQ(AppService::_userId(), "u77");
    EXPECT_EQ(AppService::_tokenId(), "abcd-ef12-3456");
    EXPECT_EQ(AppService::_pi(), "pi-77");
    EXPECT_EQ(AppService::age(), 20);

    // The bar holds for a single call: the next validity test answers 6003 and the one after it 1.
    peer.BarPlay();
    const auto barred = Run([](auto cb) { AppService::IdAuthValid("p", cb); });
    EXPECT_EQ(barred.code, 6003);
    EXPECT_EQ(barred.message, "code=6003\r\nerror=\r\n200");
    EXPECT_EQ(Run([](auto cb) { AppService::IdAuthValid("p", cb); }).code, 1);

    // A wrong SMS code is the service's 4010, answered as 2 by the SMS login.
    const auto wrong = Run([](auto cb) { AppService::PhoneLogin("phone-markid-0002", "000000", cb); });
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.message, "code = 4010,验证码错误或者已过期");
}

TEST_F(AppServiceTest, ReplyCodesFollowTheTable) {
    vtest::HttpPeer service;
    vtest::PeerResponse next;
    // The handler reads next by reference, so each case sets its reply before making the call.
    service.Route("POST", "/v2/sendVcode", [&next](const vtest::PeerRequest&) { return next; });
    ASSERT_TRUE(service.Start());
    // A copy of the active settings in which only the address differs, so requests go to this peer
    // and not to the fixture's.
    auto config = AppService::Config();
    config.apiUrl = service.BaseUrl();
    AppService::Configure(config);
    struct Case {
        int status;
        std::string body;
        int code;
        std::string message;  // empty: the reply text
    };
    // Codes 200 and 2100 count as success and answer the reply text itself. A known error code
    // gets its own text, an unknown one such as 4999 the general form with code, error and HTTP
    // status. The HTTP status is judged before the body: the 500 row answers -1 although its body
    // says 200. A code that is a string or a fraction is not converted but answered as 0.
    const Case cases[] = {
        {200, R"({"code":2100,"msg":"sent"})", 1, ""},
        {200, R"({"code":200})", 1, ""},
        {200, R"({"code":4010})", 4010, "code = 4010,验证码错误或者已过期"},
        {200, R"({"code":5001})", 5001, "code = 5001,vip每日奖励领取失败"},
        {200, R"({"code":4999})", 4999, "code=4999\r\nerror=\r\n200"},
        {200, "", 0, "code=0\r\nerror=\r\n200"},
        {200, "[1]", 0, "code=0\r\nerror=the reply is not a JSON object\r\n200"},
        {200, R"({"code":"2100"})", 0, "code=0\r\nerror=the reply's code is not an integer\r\n200"},
        {200, R"({"code":2100.5})", 0, "code=0\r\nerror=the reply's code is not an integer\r\n200"},
        {500, R"({"code":200})", -1, "code=-1\r\nerror=HTTP/1.1 500 Internal Server Error\r\n500"},
        {404, "", -1, "code=-1\r\nerror=HTTP/1.1 404 Not Found\r\n404"},
    };
    for (const Case& c : cases) {
        next.status = c.status;
        next.body = c.body;
        const auto a = Run([](auto cb) { AppService::PhoneAuth(kMarkid, "13800000000", cb); });
        EXPECT_EQ(a.code, c.code) << c.body;
        EXPECT_EQ(a.message, c.message.empty() ? c.body : c.message) << c.body;
    }
}

TEST_F(AppServiceTest, EveryFaultAnswersOnceAndChangesNoCachedValue) {
    LoginByDevice();
    const std::string id = AppService::_userId();
    const std::string token = AppService::_tokenId();
    auto config = AppService::Config();
    // Half a second keeps the NoReply rows short, and 1u << 20 limits a reply to 1048576 bytes for
    // the HugeBody row.
    config.requestTimeoutSeconds = 0.5;
    config.maxReplyBytes = 1u << 20;
    AppService::Configure(config);

    struct Case {
        Fault fault;
        int loginCode;  // the account login's answer
        int validCode;  // the encrypted validity test's
        int phoneCode;  // the SMS login's
    };
    // PhoneLogin answers 2 for every fault, while the other two calls tell transport failures (-1)
    // from unusable replies (0). A reply that cannot be decrypted is -1 for the validity test. The
    // last three rows' loginCode is not compared, as the loop skips that call for them.
    const Case cases[] = {
        {Fault::Status500, -1, -1, 2}, {Fault::Drop, -1, -1, 2},      {Fault::NoReply, -1, -1, 2},
        {Fault::EmptyBody, 0, 0, 2},   {Fault::NotJson, 0, 0, 2},     {Fault::CodeAsString, 0, 0, 2},
        {Fault::NoData, 0, 0, 2},      {Fault::HugeBody, -1, -1, 2},  {Fault::BadBase64, 1, -1, 2},
        {Fault::WrongKey, 1, -1, 2},   {Fault::BadPadding, 1, -1, 2},
    };
    // Runs parallel to cases by index, so a row added or moved there needs the same change here.
    const bool cipherFault[] = {false, false, false, false, false, false, false, false, true, true, true};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(static_cast<int>(c.fault));
        console.Clear();
        if (!cipherFault[i]) {
            // A fault is used up by one request, so it is set again before each call that should
            // meet it.
            peer.SetFault(c.fault);
            EXPECT_EQ(Run([](auto cb) { AppService::Login("another-device-id", "x", cb); }).code,
                      c.loginCode);
        }
        peer.SetFault(c.fault);
        const auto valid = Run([](auto cb) { AppService::IdAuthValid("p", cb); });
        EXPECT_EQ(valid.code, c.validCode);
        if (cipherFault[i]) {
            // rfind with position 0 can match only at the start, so 0 means that the message
            // begins with this prefix.
            EXPECT_EQ(valid.message.rfind("DES解密字符串错误 : ", 0), 0u) << valid.message;
            EXPECT_EQ(console.Count(LogType::Error, "DES解密字符串错误 : "), 1);
        }
        // Sent without a fault and must succeed, since the SMS login below needs a code from the
        // peer.
        ASSERT_EQ(Run([](auto cb) { AppService::PhoneAuth("phone-markid-0003", "13800000000", cb); }).code,
                  1);
        peer.SetFault(c.fault);
        EXPECT_EQ(Run([&](auto cb) {
                      AppService::PhoneLogin("phone-markid-0003", peer.VcodeFor("phone-markid-0003"), cb);
                  }).code,
                  c.phoneCode);
        // Each of the failed logins named another account, so a partly applied reply would show up
        // here.
        EXPECT_EQ(AppService::_userId(), id);
        EXPECT_EQ(AppService::_tokenId(), token);
    }
    EXPECT_EQ(AppService::_pi(), "");
}

TEST_F(AppServiceTest, TheServiceRefusesWrongSignaturesGamesTimesAndRepeatedNonces) {
    // The same nonce twice: the first request passes and the second is refused as a repeat.
    AppService::SetNonceSource([] { return 4242u; });
    const auto first = Run([](auto cb) { AppService::PhoneAuth(kMarkid, "1", cb); });
    EXPECT_EQ(first.code, 1);
    EXPECT_EQ(Json::parse(Last().body)["nonce"], "4242");
    EXPECT_EQ(Run([](auto cb) { AppService::PhoneAuth(kMarkid, "1", cb); }).message,
              "code = 4001,错误的随机数");
    // An empty function ends the fixed nonce; the calls below expect other codes than 4001.
    AppService::SetNonceSource({});

    // A fixed time in the past is outside what the peer accepts, and the request shows that it was
    // really sent.
    AppService::SetClock([] { return std::int64_t{1700000000}; });
    EXPECT_EQ(Run([](auto cb) { AppService::PhoneAuth(kMarkid, "1", cb); }).message,
              "code = 4002,错误的时间");
    EXPECT_EQ(Json::parse(Last().body)["timestamp"], 1700000000);
    AppService::SetClock({});

    auto config = AppService::Config();
    // Signing with a key the peer does not share gives a signature it cannot reproduce, which is
    // 4003.
    config.gamekey = "ffffffffffffffffffffffffffffffff";
    AppService::Configure(config);
    EXPECT_EQ(Run([](auto cb) { AppService::PhoneAuth(kMarkid, "1", cb); }).code, 4003);
    // The right key is put back before the game id is changed, so that only one thing is wrong at
    // a time.
    config.gamekey = kGameKey;
    config.gameid = "00000000-0000-0000-0000-000000000002";
    AppService::Configure(config);
    EXPECT_EQ(Run([](auto cb) { AppService::PhoneAuth(kMarkid, "1", cb); }).message,
              "code = 4004,错误的游戏");
    // One refusal for each step, in order; the first accepted request adds none.
    EXPECT_EQ(peer.Refusals(), (std::vector<int>{4001, 4002, 4003, 4004}));
}

TEST_F(AppServiceTest, LocalChecksRefuseWithCode2AndSendNothing) {
    struct Case {
        std::function<void(Sdk::ResultCallback)> call;
        const char* message;  // null: sent
    };
    // Lengths on both sides of the limits: 10 and 36 characters are sent, 9 and 37 are refused.
    const std::string m9(9, 'm'), m10(10, 'm'), m36(36, 'm'), m37(37, 'm');
    // The row with Chinese characters has 30 letters and 6 characters of three bytes, so 36
    // characters in 48 bytes, and must pass. None of the rows logs in, which is why the report and
    // validity calls stay refused. IdAuth takes only the 18-character form, so the 15-digit number
    // fails on length although IsValidIdCardNumber accepts it. The full-width digit passes the
    // length check and fails on the format.
    const Case cases[] = {
        {[&](auto cb) { AppService::PhoneAuth(m9, "1", cb); }, "markid长度不在16-36之间"},
        {[&](auto cb) { AppService::PhoneAuth(m10, "1", cb); }, nullptr},
        {[&](auto cb) { AppService::PhoneAuth(m36, "1", cb); }, nullptr},
        {[&](auto cb) { AppService::PhoneAuth(m37, "1", cb); }, "markid长度不在16-36之间"},
        {[&](auto cb) { AppService::PhoneLogin(m37, "1", cb); }, "markid长度不在16-36之间"},
        {[&](auto cb) { AppService::PhoneLogin("", "1", cb); }, "markid长度不在16-36之间"},
        // 36 characters of which some take three bytes: characters count, not bytes.
        {[&](auto cb) { AppService::PhoneAuth(std::string(30, 'm') + "设备标识符号", "1", cb); }, nullptr},
        {[](auto cb) { AppService::IdAuthReport("p", 1, cb); }, "请先实名认证后上报"},
        {[](auto cb) { AppService::IdAuthValid("p", cb); }, "请登录游戏"},
        {[](auto cb) { AppService::IdAuth("p", "", "110101199003071234", cb); }, "姓名和身份证号不能为空"},
        {[](auto cb) { AppService::IdAuth("p", "张三", "", cb); }, "姓名和身份证号不能为空"},
        {[](auto cb) { AppService::IdAuth("p", "张三", "11010119900307123", cb); }, "身份证号码长度不正确"},
        {[](auto cb) { AppService::IdAuth("p", "张三", "110101900307123", cb); }, "身份证号码长度不正确"},
        {[](auto cb) { AppService::IdAuth("p", "张三", "110101199013071234", cb); }, "身份证号码格式不正确"},
        {[](auto cb) { AppService::IdAuth("p", "张三", "11010119900307123\xEF\xBC\x91", cb); },
         "身份证号码格式不正确"},
    };
    for (const Case& c : cases) {
        const std::size_t before = peer.Requests().size();
        answers.clear();
        c.call(Recorder());
        if (c.message) {
            // A local refusal calls back inside the call itself, before anything is pumped.
            ASSERT_EQ(answers.size(), 1u) << c.message;  // at once
            EXPECT_EQ(answers[0].code, 2);
            EXPECT_EQ(answers[0].message, c.message);
            // Pumping anyway shows that no request and no second answer come later.
            PumpAnswers();
            EXPECT_EQ(peer.Requests().size(), before);
        } else {
            // A request that is sent can be answered only while pumping, so nothing may have
            // arrived yet.
            EXPECT_TRUE(answers.empty());
            PumpAnswers();
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].code, 1);
            EXPECT_EQ(peer.Requests().size(), before + 1);
        }
    }
}

TEST_F(AppServiceTest, TheSpamCheckJudgesItsOwnReplies) {
    struct Case {
        std::string reply;  // empty: the peer's default answer
        std::string content;
        int code;
        std::string message;
    };
    // Only the first prediction is judged: a prob of 1 means spam (2), while 0.99 still passes
    // (1). Its JSON is answered with numbers as written, so 1.0 stays 1.0. A reply with an
    // exception lets the text pass with code 1. Missing data, a non-zero item code, no predictions
    // or a reply that is no JSON all give 4.
    const Case cases[] = {
        {"", "hello", 1, R"({"prob":0,"target":"ad"})"},
        {"", "buy spam now", 2, R"({"prob":1,"target":"ad"})"},
        {R"({"data":[{"code":0,"predicts":[{"prob":1.0,"x":1},{"prob":0}]}]})", "t", 2,
         R"({"prob":1.0,"x":1})"},
        {R"({"data":[{"code":0,"predicts":[{"prob":0.99}]}]})", "t", 1, R"({"prob":0.99})"},
        {R"({"code":500,"exception":"boom"})", "t", 1, R"(请求错误:{"code":500,"exception":"boom"})"},
        {R"({"data":[]})", "t", 4, ""},
        {R"({"data":[{"code":1,"predicts":[{"prob":1}]}]})", "t", 4, ""},
        {R"({"data":[{"code":0,"predicts":[]}]})", "t", 4, ""},
        {"not json at all", "t", 4, ""},
    };
    for (const Case& c : cases) {
        peer.SetSpamReply(c.reply);
        const auto a = Run([&](auto cb) { AppService::CheckOutMsg(3, c.content, cb); });
        EXPECT_EQ(a.code, c.code) << c.reply;
        if (!c.message.empty()) {
            EXPECT_EQ(a.message, c.message) << c.reply;
        }
        // An unknown result quotes the address, the request and the reply in its message, so the
        // expected text is put together from the case.
        if (c.code == 4) {
            const std::string url = AppService::Config().spamUrl;
            EXPECT_EQ(a.message,
                      "未知错误:url=" + url + "\ndata={\"scene\":3,\"content\":\"t\"}\n结果:" + c.reply);
        }
    }
    // An empty reply brings the peer's default answer back, so that the fault is all that goes
    // wrong next.
    peer.SetSpamReply("");
    peer.SetFault(Fault::Status500);
    const auto failed = Run([](auto cb) { AppService::CheckOutMsg(3, "t", cb); });
    EXPECT_EQ(failed.code, 5);
    EXPECT_EQ(failed.message.rfind("API错误:url=" + AppService::Config().spamUrl + "\ndata=", 0), 0u);
    // The answer carries the real address, but the log has a placeholder in its place.
    EXPECT_EQ(console.Count(LogType::Error, "AppService:API错误:url=<AccountSpamUrl>"), 1);

    // Without an action: sent, but nothing logged or answered.
    peer.SetFault(Fault::Status500);
    // Clears the error logged by the call before, so that the count below covers only the call
    // without a callback.
    console.Clear();
    const std::size_t before = peer.Requests().size();
    AppService::CheckOutMsg(3, "t", nullptr);
    // With no callback to wait for, the request reaching the peer is the only sign that the call
    // was made.
    PumpUntil([&] { return peer.Requests().size() > before; });
    PumpAnswers(0);
    EXPECT_EQ(console.Count(LogType::Error, ""), 0);
}

TEST_F(AppServiceTest, TheLogNeverShowsTokensPersonalDataOrTheSettings) {
    LoginByDevice();
    const std::string token = AppService::_tokenId();
    // Failures are provoked on purpose, because the error paths are the ones that write request
    // details to the log.
    peer.SetFault(Fault::Status500);
    Run([](auto cb) { AppService::IdAuthValid("p", cb); });
    peer.SetFault(Fault::Status500);
    Run([](auto cb) { AppService::IdAuth("p", "李四", "110101199003071234", cb); });
    Run([](auto cb) { AppService::PhoneAuth("phone-markid-0004", "13912345678", cb); });
    // A wrong SMS code, which must not appear in the log either.
    Run([](auto cb) { AppService::PhoneLogin("phone-markid-0004", "987654", cb); });
    Run([](auto cb) { AppService::PhoneAuth("phone-markid-0005", "13912345678", cb); });
    // The decryption failure is a path of its own, with a reply that holds account data.
    peer.SetFault(Fault::WrongKey);
    EXPECT_EQ(Run([&](auto cb) {
                  AppService::PhoneLogin("phone-markid-0005", peer.VcodeFor("phone-markid-0005"), cb);
              }).code,
              2);
    // Values passed in through the native callback go through the same log and are searched for
    // below as well.
    Sdk::NativeCallbacks::DeliverCallBack("x", 1,
                                          R"({"token":")" + token + R"(","pi":"pi-secret","tel":"139"})");
    AppService::DeleteLoginCache();
    // These two checks show that lines were logged at all; with an empty log the search below
    // would pass without proving anything.
    EXPECT_EQ(console.Count(LogType::Error, "删除token:"), 1);
    EXPECT_GE(console.Count(LogType::Error, "请求:url=<AccountApiUrl>/v2/idauth-check"), 1);

    const std::string all = console.Dump();
    // Besides personal data and the token, this covers the game id, key, IV and the service's
    // address.
    for (const std::string& secret :
         {token, std::string("13912345678"), std::string("987654"), std::string("李四"),
          std::string("110101199003071234"), std::string("pi-secret"), std::string(kGameId),
          std::string(kGameKey), std::string(kIv), peer.BaseUrl()})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST_F(AppServiceTest, APlainTokenMovesToTheProtectedStoreAndDeletingTheCacheKeepsTheSession) {
    // Writes the token straight into the plain store, where the client is expected to find it and
    // move it.
    engine::Preferences::SetString(AppService::kUserIdKey, "u1");
    engine::Preferences::SetString(AppService::kUserTokenKey, "legacy-token");
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Reload();

    // A protected store that cannot be written keeps the plain copy for the next try.
    engine::AtomicFile::SetFaultForTests(engine::AtomicFile::Fault::BeforeRename);
    EXPECT_EQ(AppService::_tokenId(), "legacy-token");
    engine::AtomicFile::SetFaultForTests(engine::AtomicFile::Fault::None);
    EXPECT_TRUE(engine::Preferences::HasKey(AppService::kUserTokenKey));

    // A new start reads the token again, and with the fault gone the move succeeds this time.
    AppService::ResetForTests();
    Start();
    EXPECT_EQ(AppService::_tokenId(), "legacy-token");
    // Both stores are reread so that the checks see what was saved and not what is in memory.
    engine::Preferences::Reload();
    engine::ProtectedPreferences::Reload();
    EXPECT_FALSE(engine::Preferences::HasKey(AppService::kUserTokenKey));
    EXPECT_EQ(engine::ProtectedPreferences::GetString(AppService::kUserTokenKey), "legacy-token");

    // The peer gets the same account, so that it accepts the old token in the validity test below.
    peer.SetAccount(kMarkid, {"u1", "legacy-token", "", -99});
    // This read has to come before the deletion: an id not yet cached would afterwards be loaded
    // from the emptied store.
    EXPECT_EQ(AppService::_userId(), "u1");  // in use, so cached
    AppService::DeleteLoginCache();
    EXPECT_FALSE(engine::Preferences::HasKey(AppService::kUserIdKey));
    EXPECT_FALSE(engine::ProtectedPreferences::HasKey(AppService::kUserTokenKey));
    EXPECT_EQ(Run([](auto cb) { AppService::IdAuthValid("p", cb); }).code, 1);  // still the cached session
    const Json body = Json::parse(Last().body);
    EXPECT_EQ(body["userid"], "u1");
    EXPECT_EQ(body["token"], "legacy-token");
    // Once the cached session is dropped as well, nothing is left to load, which shows that the
    // deletion reached the store.
    AppService::ResetForTests();
    EXPECT_EQ(AppService::_userId(), "");
}

TEST_F(AppServiceTest, ARequestWhoseHolderStopsStillAnswersOnceAndNoHolderAnswersAtOnce) {
    // The peer keeps silent, so the request is still open when its holder is destroyed.
    peer.SetFault(Fault::NoReply);
    AppService::PhoneAuth(kMarkid, "1", Recorder());
    // Waits until the request has arrived; destroying the holder earlier would test a request not
    // yet sent.
    PumpUntil([&] { return !peer.Requests().empty(); });
    engine::Object::Destroy(holderObject);
    PumpAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, -1);
    EXPECT_NE(answers[0].message.find("abandoned"), std::string::npos);

    answers.clear();
    AppService::PhoneLogin(kMarkid, "1", Recorder());  // the holder is gone: at once, as a failure (2)
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 2);
}

TEST_F(AppServiceTest, ScriptsCallTheServiceWithOrWithoutACallback) {
    engine::script::TypeRegistry reg;
    engine::RegisterEngineTypes(reg);
    Sdk::RegisterSdkTypes(reg);
    engine::script::ScriptState lua(reg);
    lua.SetGlobal("holder", holder);
    // The script leaves its results in globals, which the checks below read. The age is read as a
    // property right after the login was started, before its reply can be handled, and nothing
    // here verifies a name, so it is -99.
    lua.DoString(R"(
        local S = Sdk.AppService
        S.Init(holder, "22")
        S.Login("device-abc-1234567", "tester", function(code, msg) answer = code .. ":" .. msg end)
        S.PhoneAuth("device-abc-1234567", "1")
        age = S.age
        valid = S.IsValidIdCardNumber("110101199003071234")
        md5 = S.MD5Hash("")
    )");
    // The second call has no callback and leaves its only trace at the peer, so both the answer
    // and two requests are waited for.
    PumpUntil([&] { return !lua.Global("answer").IsNil() && peer.Requests().size() >= 2; });
    PumpAnswers(0);
    EXPECT_EQ(lua.Global("answer").ToString(), "1:u1");
    EXPECT_EQ(lua.Global("age").ToInteger(), -99);
    EXPECT_TRUE(lua.Global("valid").ToBool());
    EXPECT_EQ(lua.Global("md5").ToString(), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(AppService::channel(), "22");
}

}  // namespace
