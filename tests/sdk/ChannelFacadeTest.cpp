/*
 * Tests the game and ad facades from C++ and from Lua scripts, first over a fake channel SDK and
 * then with no channel installed. In the channel tests a facade call becomes a recorded class,
 * method and argument list on the fake, and the answer comes back later, when the test pumps, into
 * the shared answer list. The desktop tests install a null channel, so the same accessors yield
 * editor classes that answer at once or throw. A separate table test covers the JSON text built
 * from event properties. Log lines are checked through the shared console, since several outcomes
 * leave no other trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

#include "FakeChannelSdk.h"
#include "SdkTestKit.h"
#include "engine/script/ScriptState.h"
#include "sdk/AndroidAdCenter.h"
#include "sdk/AndroidGameCenter.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/EditorAdCenter.h"
#include "sdk/EditorGameCenter.h"
#include "sdk/QeErr.h"

namespace {

using engine::LogType;
using Sdk::BaseAdCenter;
using Sdk::BaseGameCenter;
using Sdk::Dic;
using sdktest::FakeChannelSdk;
using Call = FakeChannelSdk::Call;

// The form in which the current activity appears among the recorded arguments; calls that take no
// activity, such as IsAdReady and SetLogoutEvent, lack it.
constexpr const char* kAct = "activity:77";

class ChannelFacadeTest : public sdktest::ChannelFixture {
protected:
    /// A recorder that also checks the thread each answer arrives on.
    Sdk::ResultCallback OnMain() {
        // Holds a raw pointer to the fixture, so it must not be called once the test has ended. A
        // wrong thread is reported without stopping, and the answer is still recorded for the size
        // checks.
        return [this](int code, std::string message) {
            EXPECT_TRUE(engine::Application::IsMainThread());
            answers.push_back({code, std::move(message)});
        };
    }
    // Asks for the instance on every call instead of storing it, so no test line keeps one
    // obtained before ResetForTests.
    std::shared_ptr<BaseGameCenter> Game() { return BaseGameCenter::Instance(); }
    std::shared_ptr<BaseAdCenter> Ads() { return BaseAdCenter::Instance(); }
};

// Covers three states of start-up: asked and unanswered, accepted, and refused. Only a refusal
// lets a later Init reach the channel again.
TEST_F(ChannelFacadeTest, InitStartsTheChannelOnceAndAgainOnlyAfterARefusal) {
    ASSERT_TRUE(std::dynamic_pointer_cast<Sdk::AndroidGameCenter>(Game()));
    Game()->Init("info", OnMain());
    // Asked again before the channel's answer: at once, and nothing more is sent.
    Game()->Init("again", OnMain());
    // Nothing has been pumped yet, so this single answer can only be the immediate one given to
    // the second Init. The first caller is still waiting.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 1);
    EXPECT_EQ(answers[0].message, "已经初始化");
    // One Init sends three calls in this order. The update check carries a null callback, so it
    // adds no answer to the count below.
    EXPECT_EQ(fake->Calls(),
              (std::vector<Call>{{"BaseGameCenter", "Init", {kAct, "info", "callback"}},
                                 {"BaseGameCenter", "CallCustom", {kAct, "CheckForceUpdate", "", "null"}},
                                 {"BaseAnalysis", "Init", {kAct}}}));
    // The total includes the immediate answer already recorded: one from the repeated Init plus
    // one from the channel makes two.
    PumpAnswers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].code, 1);
    EXPECT_EQ(answers[1].message, "ok");
    // After the channel has accepted, a further Init is answered without pumping, which takes the
    // list from two to three while the channel's Init count stays at one.
    Game()->Init("", Recorder());
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(fake->CallsOf("BaseGameCenter", "Init").size(), 1u);

    // A refused start-up is tried again by the next Init, checks and analysis included.
    BaseGameCenter::ResetForTests();
    // Calls and answers from the first half are cleared so that the counts below belong only to
    // the refused attempt and its retry.
    fake->ClearCalls();
    answers.clear();
    // Code 0 is the refusal. The scripted answer covers one request: the retry below gets code 1
    // without any new script.
    fake->Script("Init", {0, "no network"});
    Game()->Init("", OnMain());
    PumpAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 0);
    Game()->Init("", OnMain());
    // Two of each call since the clear: the refused attempt sent its own update check and analysis
    // start, and the retry sent them again.
    EXPECT_EQ(fake->CallsOf("BaseGameCenter", "Init").size(), 2u);
    EXPECT_EQ(fake->CallsOf("BaseGameCenter", "CallCustom").size(), 2u);
    EXPECT_EQ(fake->CallsOf("BaseAnalysis", "Init").size(), 2u);
    PumpAnswers(2);
    EXPECT_EQ(answers.back().code, 1);
}

// Runs a table in which each facade call is paired with the one SDK call it must produce,
// comparing class, method and argument order. Numbers and booleans are recorded as text, for
// example 2 as "2" and true as "true".
TEST_F(ChannelFacadeTest, EveryOperationReachesTheSdkWithItsArgumentsInOrder) {
    fake->SetBool("HasExitGame", true);
    fake->SetBool("IsAdReady", true);
    fake->SetValue("channel", "huawei");
    // The call is a closure so that it runs inside the loop, after the recorder is cleared, and
    // not while the table is being built.
    struct Case {
        std::function<void()> call;
        Call sent;
    };
    // Filled in by the table's closures through reference capture and checked after the loop, so
    // return values are tested as well as the calls sent.
    bool exitDialog = false;
    bool ready = false;
    std::string value;
    const Case cases[] = {
        {[&] { Ads()->Init(); }, {"BaseAdCenter", "Init", {kAct, "", "callback"}}},
        {[&] { Ads()->OpenRewardVideoAd("r1", Recorder()); },
         {"BaseAdCenter", "OpenRewardVideoAd", {kAct, "r1", "callback"}}},
        {[&] { Ads()->OpenInterstitialAd("i1", Recorder()); },
         {"BaseAdCenter", "OpenInterstitialAd", {kAct, "i1", "callback"}}},
        {[&] { Ads()->OpenBannerAd("b1", true, Recorder()); },
         {"BaseAdCenter", "OpenBannerAd", {kAct, "b1", "true", "callback"}}},
        {[&] { Ads()->CloseBannerAd(); }, {"BaseAdCenter", "CloseBannerAd", {}}},
        {[&] { ready = Ads()->IsAdReady(2, "reward"); }, {"BaseAdCenter", "IsAdReady", {"2", "reward"}}},
        {[&] { Ads()->SetPersonalizedAdStatus(0); },
         {"BaseAdCenter", "SetPersonalizedAdStatus", {kAct, "0"}}},
        {[&] { Game()->Login("official", Recorder()); },
         {"BaseGameCenter", "Login", {kAct, "official", "callback"}}},
        {[&] { Game()->Logout("bye"); }, {"BaseGameCenter", "Logout", {kAct, "bye"}}},
        {[&] { Game()->SetLogoutEvent(Recorder()); }, {"BaseGameCenter", "SetLogoutEvent", {"callback"}}},
        // The exit test sends the activity only.
        {[&] { exitDialog = Game()->HasGameExit("ignored"); }, {"BaseGameCenter", "HasExitGame", {kAct}}},
        {[&] { Game()->CallCustom("Rate", "5", Recorder()); },
         {"BaseGameCenter", "CallCustom", {kAct, "Rate", "5", "callback"}}},
        {[&] { Game()->Share("act", "title", "content", "/img.png"); },
         {"AndroidHelper", "share", {kAct, "act", "title", "content", "/img.png"}}},
        {[&] { value = Sdk::AndroidGameCenter::GetInfoValue("channel"); },
         {"CommonUtility", "getValue", {kAct, "channel", ""}}},
        {[&] {
             // Tack is reached through the Android class, hence the cast. The properties arrive at
             // the SDK as one JSON string in the last argument.
             std::dynamic_pointer_cast<Sdk::AndroidGameCenter>(Game())->Tack("level_end",
                                                                             Dic{{"level", std::int64_t{3}}});
         },
         {"BaseAnalysis", "TrackEvent", {kAct, "level_end", R"({"level":3})"}}},
    };
    for (const Case& c : cases) {
        // Clearing before every case lets the whole list be compared with a single entry, so an
        // extra call fails as surely as a missing one.
        fake->ClearCalls();
        c.call();
        EXPECT_EQ(fake->Calls(), std::vector<Call>{c.sent}) << c.sent.cls << "." << c.sent.method;
    }
    EXPECT_TRUE(exitDialog);
    EXPECT_TRUE(ready);
    EXPECT_EQ(value, "huawei");
    // The ad centre's own start-up answer goes nowhere: five answers for the five callbacks given.
    PumpAnswers(5);
    // The five are reward, interstitial, banner, login and the custom call. The recorder given to
    // SetLogoutEvent hears only logout notices, and none is fired here.
    EXPECT_EQ(answers.size(), 5u);
    for (const auto& a : answers)
        EXPECT_EQ(a.code, 1);
}

// Track and Tack are separate methods despite their close names: the first leaves a log line and
// sends nothing, the second sends the event to the analysis class.
TEST_F(ChannelFacadeTest, TrackOnlyLogsTheBaseLineWhileTackSendsTheEvent) {
    const Dic props{{"k", std::string("v")}, {"n", std::int64_t{3}}};
    Game()->Track("ev", props);
    EXPECT_EQ(console.Count(LogType::Log, "对应平台各自实现"), 1);
    EXPECT_TRUE(fake->Calls().empty());
    std::dynamic_pointer_cast<Sdk::AndroidGameCenter>(Game())->Tack("ev", props);
    EXPECT_EQ(fake->Calls(),
              (std::vector<Call>{{"BaseAnalysis", "TrackEvent", {kAct, "ev", R"({"k":"v","n":3})"}}}));

    // Without an analysis class the event is dropped with a line, not sent anywhere.
    auto noAnalysis = std::make_shared<FakeChannelSdk>(FakeChannelSdk::Parts{true, false, true});
    // Built directly on its own fake instead of through Instance, so an event that got out would
    // show up in that fake's calls.
    Sdk::AndroidGameCenter center(noAnalysis);
    center.Tack("ev", props);
    EXPECT_TRUE(noAnalysis->Calls().empty());
    EXPECT_EQ(console.Count(LogType::Warning, "event ev not sent"), 1);
}

// Follows a callback's lifetime through a duplicate answer, a repeated notice, an answer that
// never comes and a script state closed before the answer arrives.
TEST_F(ChannelFacadeTest, EachAnswerReachesItsCallbackOnceOnTheMainThread) {
    // An SDK that answers twice: the second answer is ignored with a line.
    fake->Script("OpenRewardVideoAd", {1, "shown", 2});
    Ads()->OpenRewardVideoAd("r1", OnMain());
    PumpAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message, "shown");
    // The first pump may return before the duplicate arrives, so the test waits for its warning.
    // Only then does an answer count of one prove that the duplicate was dropped.
    PumpUntil([&] { return console.Count(LogType::Warning, "answered a request again") == 1; });
    EXPECT_EQ(console.Count(LogType::Warning, "answered a request again"), 1);
    EXPECT_EQ(answers.size(), 1u);

    // The kept logout callback hears every notice, each on the main thread.
    answers.clear();
    // Unlike a request's callback, which is spent after one answer, this one stays registered, so
    // both notices must arrive, in the order fired.
    Game()->SetLogoutEvent(OnMain());
    ASSERT_TRUE(fake->FireLogout(1, "logged out"));
    ASSERT_TRUE(fake->FireLogout(2, "kicked"));
    PumpAnswers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].message, "kicked");

    // Script callbacks: one answered after a restart is dropped; one never answered is released.
    sdktest::SdkRegistry types;
    // Held by pointer so that the state can be destroyed in the middle of the test, and declared
    // after the registry it is built on, which therefore outlives it.
    auto lua = std::make_unique<engine::script::ScriptState>(types.reg);
    // The baseline for the leak check: once both script callbacks are released, the count must
    // return to exactly this number.
    const int refsBefore = lua->LiveRefs();
    fake->Script("OpenInterstitialAd", {1, "late", 0});  // never answers
    lua->DoString(R"(
        local ads = Sdk.BaseAdCenter.Instance
        ads:OpenInterstitialAd("i1", function(code, msg) never = msg end)
        ads:OpenBannerAd("b1", false, function(code, msg) banner = msg end)
    )");
    PumpUntil([&] { return !lua->Global("banner").IsNil(); });
    EXPECT_EQ(lua->Global("banner").ToString(), "ok");
    // The banner callback has been answered, but the interstitial one is still waiting, so its
    // reference keeps the count above the baseline.
    EXPECT_GT(lua->LiveRefs(), refsBefore);
    // Discards the unanswered request on the SDK side. The script reference must then go too,
    // although the callback never ran, as the nil global confirms.
    fake->DropPending();
    PumpUntil([&] { return lua->LiveRefs() == refsBefore; });
    EXPECT_TRUE(lua->Global("never").IsNil());
    EXPECT_EQ(lua->LiveRefs(), refsBefore);

    // The delay makes sure the answer is still on its way when the script state is destroyed
    // below. The script function raises an error if it is ever entered.
    fake->SetDelay(std::chrono::milliseconds(50));
    lua->DoString(
        R"(Sdk.BaseAdCenter.Instance:OpenRewardVideoAd("r2", function() error("must not run") end))");
    lua.reset();  // the restart
    PumpUntil([&] { return console.Count(LogType::Warning, "closed by a restart") > 0; });
    EXPECT_EQ(console.Count(LogType::Warning, "closed by a restart"), 1);
    EXPECT_EQ(console.Count(LogType::Exception, ""), 0);
}

// Checks what scripts can reach: the Android instance through the base accessor, enumeration
// values including Chinese keys, static helpers, and a callback written in Lua.
TEST_F(ChannelFacadeTest, ScriptsSeeTheFacadesAndTheirEnumerations) {
    sdktest::SdkRegistry types;
    engine::script::ScriptState lua(types.reg);
    lua.DoString(R"(
        local S = Sdk
        game = S.BaseGameCenter.Instance
        isAndroid = game:IsA(S.AndroidGameCenter)
        openid = game.openid
        enums = table.concat({S.EGameCall.Init, S.EGameCall.Login, S.EGameCall.Logout, S.EGameCall.CallCustom,
                              S.EExtFuncCode["评价"], S.EExtFuncCode["反馈"], S.EExtFuncCode["个性广告设置"],
                              S.EExtFuncCode["隐私协议"]}, ",")
        json = S.BaseGameCenter.Dic2JsonString({flag = true})
        none = S.BaseGameCenter.Dic2JsonString(nil)
        logged = S.BaseGameCenter.Logr("from script")
        game:Tack("ev", {n = 1.5})
        game:Init("", function(code, msg) init = code end)
    )");
    EXPECT_TRUE(lua.Global("isAndroid").ToBool());
    EXPECT_EQ(lua.Global("openid").ToString(), "10000000000");
    // The first four values are Init 0, Login 1, Logout 6 and CallCustom 7, so the call numbers
    // are not consecutive. The last four are the extended function codes 1 to 4.
    EXPECT_EQ(lua.Global("enums").ToString(), "0,1,6,7,1,2,3,4");
    EXPECT_EQ(lua.Global("json").ToString(), R"({"flag":true})");
    EXPECT_EQ(lua.Global("none").ToString(), "");
    EXPECT_EQ(lua.Global("logged").ToString(), "from script");
    // Logr writes its text at error level and also returns it, which is why the same string is
    // checked in two places.
    EXPECT_EQ(console.Count(LogType::Error, "from script"), 1);
    // Index 2 is the JSON, after the activity and the event name.
    EXPECT_EQ(fake->CallsOf("BaseAnalysis", "TrackEvent").at(0).args.at(2), R"({"n":1.5})");
    PumpUntil([&] { return !lua.Global("init").IsNil(); });
    EXPECT_EQ(lua.Global("init").ToInteger(), 1);
}

// Pins the exact text, including key order: a map built as n then k is written in that order, not
// sorted.
TEST(Dic2JsonStringTest, WritesOneValidFlatObjectInTheMapsOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // An absent map and an empty one differ: the first gives an empty string, the second gives
        // {}.
        std::optional<Dic> dic;
        std::string json;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {Dic{}, "{}"},
        {Dic{{"k", std::string("text")}, {"n", std::int64_t{3}}}, R"({"k":"text","n":3})"},
        {Dic{{"n", std::int64_t{-3}}, {"k", std::string("")}}, R"({"n":-3,"k":""})"},
        {Dic{{"q\"k", std::string("say \"hi\"")}}, R"({"q\"k":"say \"hi\""})"},
        {Dic{{"path", std::string("C:\\dir\\")}}, R"({"path":"C:\\dir\\"})"},
        {Dic{{"ctl", std::string("a\nb\t\x01")}}, R"({"ctl":"a\nb\t\u0001"})"},
        {Dic{{"yes", true}, {"no", false}}, R"({"yes":true,"no":false})"},
        {Dic{{"x", 2.5}, {"big", 1e21}, {"whole", 3.0}}, R"({"x":2.5,"big":1e+21,"whole":3})"},
        {Dic{{"inf", inf}, {"nan", std::nan("")}}, R"({"inf":null,"nan":null})"},
        {Dic{{"missing", std::monostate{}}}, R"({"missing":null})"},
        {Dic{{"名字", std::string("玩家")}}, R"({"名字":"玩家"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseGameCenter::Dic2JsonString(c.dic), c.json);
}

/// No channel SDK: the desktop facades.
class DesktopFacadeTest : public sdktest::ChannelFixture {
protected:
    // The null channel is installed after the base set-up so that it has the last word. The
    // accessors then yield the editor classes, as the casts in the first test confirm.
    void SetUp() override {
        ChannelFixture::SetUp();
        Sdk::ChannelSdk::Install(nullptr);
    }
};

// Nothing is pumped here: the editor facades must answer before the call returns. The ad centre's
// Init takes no callback, so the four answers are Init, the video and two logins.
TEST_F(DesktopFacadeTest, TheDeviceLogsInAndARewardedVideoAlwaysSucceeds) {
    auto game = BaseGameCenter::Instance();
    auto ads = BaseAdCenter::Instance();
    ASSERT_TRUE(std::dynamic_pointer_cast<Sdk::EditorGameCenter>(game));
    ASSERT_TRUE(std::dynamic_pointer_cast<Sdk::EditorAdCenter>(ads));

    game->Init("", Recorder());
    ads->Init();
    ads->OpenRewardVideoAd("r1", Recorder());
    game->Login("", Recorder());
    game->Login("official", Recorder());
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].code, 1);
    EXPECT_EQ(answers[0].message, "编辑器模式Init suc");
    EXPECT_EQ(console.Count(LogType::Log, "编辑器模式Init suc"), 1);
    EXPECT_EQ(answers[1].code, 1);
    EXPECT_EQ(answers[1].message, "default suc");
    const auto user = Sdk::QeUserInfo::FromJson(answers[2].message);
    ASSERT_TRUE(user);
    // The editor user is derived from the device, so the id is stable on one machine. Both logins
    // return the same user and differ only in the line they log.
    EXPECT_EQ(user->userId, Sdk::AppService::MD5Hash(engine::Application::DeviceUniqueIdentifier()));
    EXPECT_EQ(answers[3].message, answers[2].message);
    EXPECT_EQ(console.Count(LogType::Log, "渠道登录"), 1);
    EXPECT_EQ(console.Count(LogType::Log, "官方登录"), 1);

    Sdk::EditorGameCenter().Tack("ev", Dic{{"a", std::int64_t{1}}});
    EXPECT_EQ(console.Count(LogType::Log, R"({"a":1})"), 1);
}

// Each call must throw a logic error instead of quietly doing nothing, and the same error must
// reach scripts as a Lua error.
TEST_F(DesktopFacadeTest, WhatOnlyAPhoneDoesRaisesTheNotImplementedError) {
    auto game = BaseGameCenter::Instance();
    auto ads = BaseAdCenter::Instance();
    // Null callbacks are enough because every call is expected to throw instead of answering.
    const std::function<void()> calls[] = {
        [&] { game->Logout(""); },
        [&] { game->SetLogoutEvent(nullptr); },
        [&] { game->HasGameExit(""); },
        [&] { game->CallCustom("m", "", nullptr); },
        [&] { ads->OpenInterstitialAd("i", nullptr); },
        [&] { ads->OpenBannerAd("b", true, nullptr); },
        [&] { ads->CloseBannerAd(); },
        [&] { ads->IsAdReady(1, ""); },
        [&] { ads->SetPersonalizedAdStatus(1); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // Records a failure without throwing, so the loop goes on and the remaining calls are
            // still tried.
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            // Searches within the text because the message also names the class and method, as in
            // "EditorGameCenter.HasGameExit: The method".
            EXPECT_NE(std::string(e.what()).find("The method or operation is not implemented."),
                      std::string::npos);
        }
    }

    sdktest::SdkRegistry types;
    engine::script::ScriptState lua(types.reg);
    // The protected call turns the C++ exception into a Lua error value. If nothing were thrown,
    // caught would be false and the text search below would fail.
    lua.DoString(R"(
        local ok, err = pcall(function() Sdk.BaseGameCenter.Instance:HasGameExit("") end)
        caught = not ok and err
        Sdk.EditorGameCenter():Share("a", "b", "c", "d")
    )");
    EXPECT_NE(lua.Global("caught").ToString().find("EditorGameCenter.HasGameExit: The method"),
              std::string::npos);
    // Share is the exception among these calls: on the desktop it does not throw but leaves the
    // base class's log line, once.
    EXPECT_EQ(console.Count(LogType::Log, "对应平台各自实现"), 1);
}

}  // namespace
