/*
 * Registers callbacks under names and delivers native answers to them, directly or as a JSON
 * message, checking what is called and what is logged. SetNativeCallBack stores a callback under a
 * given or generated name; DeliverCallBack looks the name up, and a once-only entry is gone after
 * its first delivery. DeliverNativeMessage first checks the JSON and then reaches the same
 * callbacks. The last test covers the small adapters that mirror Java callback interfaces.
 */
#include "sdk/NativeCallbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "SdkTestKit.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "sdk/JavaCallbacks.h"
#include "sdk/SdkTypes.h"

namespace {

using engine::LogType;
using Sdk::NativeCallbacks;
using NativeCallbacksTest = sdktest::SdkFixture;

TEST_F(NativeCallbacksTest, AOnceOnlyCallbackAnswersOnceAndAnUnknownNameLogsAnError) {
    const std::string name = NativeCallbacks::SetNativeCallBack(Recorder(), true);
    // The fixed 4 and the [89ab] are the version and variant digits of a random (version 4) UUID.
    EXPECT_TRUE(std::regex_match(
        name, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << name;
    EXPECT_NE(NativeCallbacks::SetNativeCallBack(nullptr, true), name);  // fresh each time

    NativeCallbacks::DeliverCallBack(name, 1, "{\"userId\":\"u1\",\"token\":\"tok-secret\"}");
    // The entry is gone by now, so this gives the unknown-name error below. The info line is
    // written all the same: "again" is not JSON and has 5 bytes.
    NativeCallbacks::DeliverCallBack(name, 1, "again");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 1);
    EXPECT_EQ(answers[0].message, "{\"userId\":\"u1\",\"token\":\"tok-secret\"}");
    EXPECT_EQ(console.Count(LogType::Error, "NativeCallBack不存在这个回调方法|" + name), 1);
    EXPECT_EQ(console.Count(LogType::Log, "\"token\":\"***\""), 1);  // the info line masks the token
    // Only the log is masked: the callback above received the real token.
    EXPECT_EQ(console.Dump().find("tok-secret"), std::string::npos);
    EXPECT_EQ(console.Count(LogType::Log, "(not JSON, 5 bytes)"), 1);

    // A kept callback answers every delivery; an empty one is allowed and answers nothing.
    NativeCallbacks::SetNativeCallBack("kept", Recorder(), false);
    NativeCallbacks::DeliverCallBack("kept", 3, "a");
    NativeCallbacks::DeliverCallBack("kept", 4, "b");
    EXPECT_EQ(answers.size(), 3u);
    NativeCallbacks::SetNativeCallBack("none", nullptr, false);
    NativeCallbacks::DeliverCallBack("none", 1, "x");
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(NativeCallbacksTest, RegisteringANameTwiceWarnsOnceAndKeepsTheSecond) {
    std::vector<int> first, second;
    // The first is a kept callback and the second once-only. The second's flag replaces the
    // first's as well, so one delivery gives {1} and leaves the name free.
    NativeCallbacks::SetNativeCallBack(
        "login", [&](int c, std::string) { first.push_back(c); }, false);
    EXPECT_EQ(NativeCallbacks::SetNativeCallBack(
                  "login", [&](int c, std::string) { second.push_back(c); }, true),
              "login");
    EXPECT_EQ(
        console.Count(LogType::Warning, "当前回调login不为空native callback\r\n将会覆盖回调native callback"),
        1);
    NativeCallbacks::DeliverCallBack("login", 1, "");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<int>{1});
    EXPECT_FALSE(NativeCallbacks::IsRegistered("login"));

    // A once-only callback may register again under its own name while it runs.
    NativeCallbacks::SetNativeCallBack(
        "chain",
        [&](int c, std::string) {
            second.push_back(c);
            NativeCallbacks::SetNativeCallBack(
                "chain", [&](int c2, std::string) { second.push_back(c2); }, true);
        },
        true);
    // The outer entry has to go before its callback runs. Were it erased afterwards, the one just
    // registered under the same name would go with it, and 3 would find nobody.
    NativeCallbacks::DeliverCallBack("chain", 2, "");
    NativeCallbacks::DeliverCallBack("chain", 3, "");
    EXPECT_EQ(second, (std::vector<int>{1, 2, 3}));
}

TEST_F(NativeCallbacksTest, NativeMessagesNeedAMethodAndAnIntegerCode) {
    NativeCallbacks::SetNativeCallBack("m", Recorder(), false);
    struct Case {
        const char* json;
        bool delivered;
    };
    // False means the message was malformed, not that nobody answered. 99999999999 is refused
    // because it exceeds a 32-bit int, whose largest value is 2147483647.
    const Case cases[] = {
        {"", false},
        {"not json", false},
        {"[1,2]", false},
        {R"({"code":1,"msg":"x"})", false},
        {R"({"method":"m","msg":"x"})", false},
        {R"({"method":"m","code":"1","msg":"x"})", false},
        {R"({"method":7,"code":1})", false},
        {R"({"method":"m","code":99999999999})", false},
        {R"({"method":"m","code":1,"msg":"ok"})", true},
        {R"({"method":"m","code":-1})", true},     // no msg: empty
        {R"({"method":"other","code":1})", true},  // delivered, to nobody: the unknown-name error
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeCallbacks::DeliverNativeMessage(c.json), c.delivered) << c.json;
    // Three rows are delivered, but "other" has no callback, which leaves two answers.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].message, "ok");
    EXPECT_EQ(answers[1].code, -1);
    EXPECT_EQ(answers[1].message, "");
    EXPECT_EQ(console.Count(LogType::Error, "NativeCallBack不存在这个回调方法|other"), 1);
    EXPECT_EQ(console.Dump().find("not json"), std::string::npos);
}

TEST_F(NativeCallbacksTest, ScriptsRegisterAndDeliverAndAClosedStateLeavesNothingCallable) {
    engine::script::TypeRegistry reg;
    engine::RegisterEngineTypes(reg);
    Sdk::RegisterSdkTypes(reg);
    auto lua = std::make_unique<engine::script::ScriptState>(reg);
    lua->DoString(R"(
        got = {}
        local NC = Sdk.NativeCallbacks
        name = NC.SetNativeCallBack(function(code, msg) got[#got + 1] = code .. ":" .. msg end, true)
        NC.SetNativeCallBack("kept", function(code, msg) got[#got + 1] = "kept" .. code end, false)
        NC.DeliverCallBack(name, 1, "hello")
        NC.DeliverCallBack("kept", 2, "")
        NC.NativeSetCallBack(function() end)
    )");
    EXPECT_EQ(lua->DoString("return got[1]").ToString(), "1:hello");
    EXPECT_EQ(lua->DoString("return got[2]").ToString(), "kept2");
    EXPECT_TRUE(NativeCallbacks::IsRegistered("kept"));

    lua.reset();  // the restart: "kept" belonged to the closed state
    console.Clear();
    NativeCallbacks::DeliverCallBack("kept", 1, "late");
    // One, not two: the once-only function was spent by its delivery before the restart. "kept" is
    // then treated like a name that was never registered.
    EXPECT_EQ(console.Count(LogType::Warning, "NativeCallbacks: dropped 1 callback(s)"), 1);
    EXPECT_EQ(console.Count(LogType::Error, "NativeCallBack不存在这个回调方法|kept"), 1);
    EXPECT_EQ(console.Count(LogType::Exception, ""), 0);
}

// Needs no fixture: the adapters call their action at once on the calling thread, so the result
// can be read right after the call.
TEST(JavaCallbacksTest, AdaptersCallTheirActionWhenSet) {
    std::string seen;
    Sdk::BiConsumer<int, std::string> consumer([&](int c, std::string m) { seen = std::to_string(c) + m; });
    consumer.accept(1, "ok");
    EXPECT_EQ(seen, "1ok");
    Sdk::BiConsumer<int, std::string>().accept(2, "ignored");  // no action: nothing
    Sdk::ValueCallback<std::string> value([&](std::string v) { seen = v; });
    value.onReceiveValue("v");
    EXPECT_EQ(seen, "v");
    using Consumer = Sdk::BiConsumer<int, std::string>;
    EXPECT_STREQ(Consumer::kJavaInterface, "java.util.function.BiConsumer");
    EXPECT_STREQ(Sdk::ValueCallback<int>::kJavaInterface, "android.webkit.ValueCallback");
}

}  // namespace
