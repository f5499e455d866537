/*
 * Checks the JSON form of two SDK records, from C++ and through a script environment. A record is
 * written whole with the base field first; reading is lenient about single keys but gives no
 * record for text that is not a JSON object.
 */
#include "sdk/QeErr.h"

#include <gtest/gtest.h>

#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "sdk/SdkTypes.h"

namespace {

using Sdk::QeErr;
using Sdk::QeUserInfo;

TEST(RecordsTest, RecordsSerialiseBaseFieldsFirstInDeclarationOrder) {
    EXPECT_EQ(QeUserInfo().ToJson(),
              R"({"errMsg":"","userId":"","userName":"","qeUid":"","token":"","email":"","extInfo":""})");
    EXPECT_EQ(QeErr("登录失败 \"x\"").ToJson(), R"({"errMsg":"登录失败 \"x\""})");
    // Binding the temporary to a const reference keeps it alive until the end of the test.
    const QeErr& asBase = QeUserInfo();
    EXPECT_EQ(asBase.ToJson().rfind(R"({"errMsg":"","userId")", 0), 0u);  // virtual: the whole record
}

TEST(RecordsTest, ReadingARecordLeavesMissingKeysEmpty) {
    QeUserInfo u;
    u.userId = "u1";
    u.userName = "玩家";
    u.extInfo = "{\"a\":1}";
    // The quotes inside extInfo make this round trip depend on escaping and unescaping both being
    // right.
    auto back = QeUserInfo::FromJson(u.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), u.ToJson());

    // A number is read as its text, null like a missing key, and an unknown key is passed over.
    auto partial = QeUserInfo::FromJson(R"({"userId": 42, "email": null, "token": "t", "other": [1]})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->userId, "42");
    EXPECT_EQ(partial->email, "");
    EXPECT_EQ(partial->token, "t");
    EXPECT_EQ(partial->userName, "");
    EXPECT_EQ(partial->errMsg, "");
    EXPECT_FALSE(QeUserInfo::FromJson("[]"));
    EXPECT_FALSE(QeUserInfo::FromJson("{bad"));
}

TEST(RecordsTest, ScriptsBuildAndReadRecords) {
    // Declared before the script state, so it is destroyed after it.
    engine::script::TypeRegistry reg;
    engine::RegisterEngineTypes(reg);
    Sdk::RegisterSdkTypes(reg);
    engine::script::ScriptState lua(reg);
    EXPECT_EQ(lua.DoString("return Sdk.QeErr('bad'):ToJson()").ToString(), R"({"errMsg":"bad"})");
    EXPECT_EQ(lua.DoString(R"(
        local u = Sdk.QeUserInfo()
        u.userId = "u9"
        u.errMsg = "e"
        return u:ToJson()
    )")
                  .ToString(),
              R"({"errMsg":"e","userId":"u9","userName":"","qeUid":"","token":"","email":"","extInfo":""})");
    EXPECT_EQ(lua.DoString(R"(return Sdk.QeUserInfo.FromJson('{"userName":"n"}').userName)").ToString(), "n");
    // A failed read reaches the script as nil.
    EXPECT_TRUE(lua.DoString("return Sdk.QeUserInfo.FromJson('nope') == nil").ToBool());
}

}  // namespace
