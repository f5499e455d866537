// Script view of the SDK bridge: the records, the main-thread queue, the native callbacks and the account
// service. Every callback parameter takes a Lua function or nil (or may be left out).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/script/Bind.h"
#include "sdk/AppService.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/NativeCallbacks.h"
#include "sdk/QeErr.h"
#include "sdk/SdkTypes.h"

namespace Sdk {

namespace {

using engine::script::LuaFunction;

ResultCallback Cb(const std::optional<LuaFunction>& fn) {
    return fn ? ResultCallback::FromScript(*fn) : ResultCallback();
}

}  // namespace

void RegisterSdkTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Fn = std::optional<LuaFunction>;

    Class<QeErr>(reg, "Sdk.QeErr")
        .Constructor<[] { return std::make_shared<QeErr>(); }>()
        .Constructor<[](const std::string& errMsg) { return std::make_shared<QeErr>(errMsg); }>()
        .Field<&QeErr::errMsg>()
        .Method<[](const QeErr& e) { return e.ToJson(); }>("ToJson");

    Class<QeUserInfo, QeErr>(reg, "Sdk.QeUserInfo")
        .Constructor<[] { return std::make_shared<QeUserInfo>(); }>()
        .Field<&QeUserInfo::userId>()
        .Field<&QeUserInfo::userName>()
        .Field<&QeUserInfo::qeUid>()
        .Field<&QeUserInfo::token>()
        .Field<&QeUserInfo::email>()
        .Field<&QeUserInfo::extInfo>()
        .StaticMethod<[](const std::string& json) -> std::shared_ptr<QeUserInfo> {
            auto info = QeUserInfo::FromJson(json);
            return info ? std::make_shared<QeUserInfo>(std::move(*info)) : nullptr;
        }>("FromJson");

    Class<MainThreadQueue, engine::Behaviour>(reg, "Sdk.MainThreadQueue")
        .Method<[](MainThreadQueue& q, Fn fn) {
            if (!fn || fn->IsNil()) return;
            const LuaFunction f = *fn;
            q.Enqueue([f] { f.Call({}, 0); }, ScriptOwner::Of(f.state()));
        }>("Enqueue")
        .StaticProperty<&MainThreadQueue::Instance>();

    Static(reg, "Sdk.NativeCallbacks")
        .StaticMethod<[](Fn fn, bool afterCallDelete) {
            return NativeCallbacks::SetNativeCallBack(Cb(fn), afterCallDelete);
        }>("SetNativeCallBack")
        .StaticMethod<[](const std::string& method, Fn fn, bool afterCallDelete) {
            return NativeCallbacks::SetNativeCallBack(method, Cb(fn), afterCallDelete);
        }>("SetNativeCallBack")
        .StaticMethod<&NativeCallbacks::DeliverCallBack>()
        .StaticMethod<[](Fn) { NativeCallbacks::NativeSetCallBack({}); }>("NativeSetCallBack");

    Static(reg, "Sdk.AppService")
        .StaticMethod<[](engine::Behaviour* holder, const std::string& channel) {
            AppService::Init(holder, channel);
        }>("Init")
        .StaticMethod<&AppService::DeleteLoginCache>()
        .StaticMethod<[](const std::string& input) { return AppService::MD5Hash(input); }>("MD5Hash")
        .StaticMethod<[](const std::string& uid, const std::string& uname, Fn fn) {
            AppService::Login(uid, uname, Cb(fn));
        }>("Login")
        .StaticMethod<[](const std::string& markid, const std::string& telNum, Fn fn) {
            AppService::PhoneAuth(markid, telNum, Cb(fn));
        }>("PhoneAuth")
        .StaticMethod<[](const std::string& markid, const std::string& vcode, Fn fn) {
            AppService::PhoneLogin(markid, vcode, Cb(fn));
        }>("PhoneLogin")
        .StaticMethod<[](const std::string& userid, Fn fn) { AppService::IdAuthCheck(userid, Cb(fn)); }>(
            "IdAuthCheck")
        .StaticMethod<[](const std::string& playerId, const std::string& name, const std::string& idNum,
                         Fn fn) { AppService::IdAuth(playerId, name, idNum, Cb(fn)); }>("IdAuth")
        .StaticMethod<[](const std::string& playerId, Fn fn) { AppService::IdAuthValid(playerId, Cb(fn)); }>(
            "IdAuthValid")
        .StaticMethod<[](const std::string& playerId, int bt, Fn fn) {
            AppService::IdAuthReport(playerId, bt, Cb(fn));
        }>("IdAuthReport")
        .StaticMethod<[](int scene, const std::string& content, Fn fn) {
            AppService::CheckOutMsg(scene, content, Cb(fn));
        }>("CheckOutMsg")
        .StaticMethod<&AppService::IsValidIdCardNumber>()
        .StaticProperty<&AppService::age>();
}

}  // namespace Sdk
