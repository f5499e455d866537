/*
 * Drives LoginX through its two stages: the channel's login, answered by the fake on its own
 * thread, and then the account login over HTTP to the peer. The tests script or break one stage
 * and look at what comes out: the answer, the openid, the stored session, the log or the requests
 * that reached the peer. Answers do not arrive within the call, so a test has to pump before it
 * reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "FakeChannelSdk.h"
#include "SdkTestKit.h"
#include "peers/AccountServicePeer.h"
#include "sdk/AppService.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/EditorGameCenter.h"

namespace {

using engine::LogType;
using Sdk::AppService;
using Sdk::BaseGameCenter;
using vtest::AccountServicePeer;

constexpr const char* kGameId = "00000000-0000-0000-0000-000000000002";
constexpr const char* kGameKey = "fedcba9876543210fedcba9876543210";
constexpr const char* kIv = "0807060504030201";

/// The channel's login is the fake SDK's; the account login goes to the loopback service.
class LoginXTest : public sdktest::ChannelFixture {
protected:
    void SetUp() override {
        ChannelFixture::SetUp();
        Sdk::AppServiceConfig config;
        config.apiUrl = peer.BaseUrl();
        config.gameid = kGameId;
        config.gamekey = kGameKey;
        config.iv = kIv;
        config.spamUrl = peer.BaseUrl("/v2/douyinapi/content_spam");
        AppService::Configure(config);
        AppService::Init(holder, "22");
    }
    // Constructed with the fixture, so its address is known when SetUp puts it in the config; it
    // gets the same id, key and iv as the config.
    AccountServicePeer peer{{kGameId, kGameKey, kIv}};
};

TEST_F(LoginXTest, ASuccessAnswersTheChannelRecordAgainAndStoresTheSession) {
    // The fields are out of order, with one unknown and three absent, so the record below can only
    // match if LoginX writes it anew: extra goes, and qeUid, email and extInfo come out empty.
    fake->Script("Login", {1, R"({"token":"chtok","userName":"Ann","userId":"ch-7","extra":5})"});
    // Called on another object: the login is the shared instance's, the openid this object's.
    auto caller = std::make_shared<Sdk::EditorGameCenter>();
    caller->LoginX("official", Recorder());
    PumpAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 1);
    EXPECT_EQ(
        answers[0].message,
        R"({"errMsg":"","userId":"ch-7","userName":"Ann","qeUid":"","token":"chtok","email":"","extInfo":""})");
    EXPECT_EQ(caller->openid, "ch-7");
    EXPECT_EQ(BaseGameCenter::Instance()->openid, BaseGameCenter::kDefaultOpenid);
    // args[0] is the activity and args[1] the info text; at() throws, failing the test, when no
    // login was recorded.
    EXPECT_EQ(fake->CallsOf("BaseGameCenter", "Login").at(0).args.at(1), "official");

    ASSERT_EQ(peer.Requests().size(), 1u);
    const auto body = nlohmann::json::parse(peer.Requests()[0].body);
    EXPECT_EQ(body["markid"], "ch-7");
    EXPECT_EQ(body["name"], "Ann");
    EXPECT_FALSE(AppService::_userId().empty());
    EXPECT_FALSE(AppService::_tokenId().empty());
}

TEST_F(LoginXTest, AFailedChannelLoginNeverReachesTheAccountService) {
    struct Case {
        int code;
        std::string message;
        int answered;
    };
    // A refusal passes on as it came; a "success" without a readable record answers 0, its text unlogged.
    const Case cases[] = {{5, "用户取消", 5}, {1, "chtok-not-json", 0}};
    for (const Case& c : cases) {
        answers.clear();
        console.Clear();
        fake->Script("Login", {c.code, c.message});
        BaseGameCenter::Instance()->LoginX("", Recorder());
        PumpAnswers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].code, c.answered);
        EXPECT_EQ(console.Count(LogType::Error, ""), 1);
        if (c.code == 5) EXPECT_EQ(answers[0].message, c.message);
        if (c.code == 1) EXPECT_EQ(console.Dump().find("chtok"), std::string::npos);
    }
    EXPECT_TRUE(peer.Requests().empty());
    EXPECT_EQ(BaseGameCenter::Instance()->openid, BaseGameCenter::kDefaultOpenid);

    // Without an action the failure is dropped without a line.
    console.Clear();
    fake->Script("Login", {5, "用户取消"});
    BaseGameCenter::Instance()->LoginX("", nullptr);
    // With no action there is no answer to wait for. Both conditions are needed: the fake may be
    // idle while the result still sits in the main-thread queue.
    PumpUntil([&] { return fake->Idle() && queue->PendingCount() == 0; });
    PumpAnswers(0);
    EXPECT_EQ(console.Count(LogType::Error, ""), 0);
    EXPECT_TRUE(peer.Requests().empty());
}

// Nothing is scripted, so the channel answers with the fake's default user, ch-1001, and the login
// fails only at the second stage.
TEST_F(LoginXTest, AFailedAccountLoginIsLoggedAndPassedOn) {
    peer.SetFault(AccountServicePeer::Fault::Status500);
    BaseGameCenter::Instance()->LoginX("", Recorder());
    PumpAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, -1);
    EXPECT_EQ(console.Count(LogType::Error, answers[0].message), 2);  // the service's line and LoginX's
    // The channel named the player before the account refused.
    EXPECT_EQ(BaseGameCenter::Instance()->openid, "ch-1001");
    EXPECT_TRUE(AppService::_tokenId().empty());
}

}  // namespace
