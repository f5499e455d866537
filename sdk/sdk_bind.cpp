// Script view of the SDK bridge: the records, the main-thread queue, the native callbacks, the account
// service, the ad and game-centre facades and the SDK test panel. Every callback parameter takes a Lua
// function or nil (or may be left out).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/script/Bind.h"
#include "sdk/AndroidAdCenter.h"
#include "sdk/AndroidGameCenter.h"
#include "sdk/AppService.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/EditorAdCenter.h"
#include "sdk/EditorGameCenter.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/NativeCallbacks.h"
#include "sdk/QeErr.h"
#include "sdk/SdkTypes.h"
#include "sdk/TestGui.h"

namespace Sdk {

namespace {

using engine::script::LuaFunction;
using engine::script::LuaTable;

// A left-out argument and an explicit nil both end as an empty callback: the first here, the
// second inside FromScript. The bindings below can therefore pass the result on without a check of
// their own.
ResultCallback Cb(const std::optional<LuaFunction>& fn) {
    return fn ? ResultCallback::FromScript(*fn) : ResultCallback();
}

// Protected, so a failing __tostring never unwinds past the C++ objects of the calling binding.
int ToText(lua_State* L) {
    // Leaves the converted text on top of the stack, and returning 1 makes it the function's
    // result. It may run a script's __tostring, which can raise an error.
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

std::string TextAt(lua_State* L, int idx) {
    lua_pushcfunction(L, &ToText);
    lua_pushvalue(L, idx);
    // Stays as the answer when the protected call fails, so an error in __tostring does not reach
    // the caller.
    std::string text = "?";
    if (lua_pcall(L, 1, 1, 0) == LUA_OK) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (s) text.assign(s, len);
    }
    // The call leaves exactly one value, its result or the error, so one pop balances the stack on
    // either path. The text is copied out before this, as the Lua string may be collected once
    // popped.
    lua_pop(L, 1);
    return text;
}

// A property table in the order the table enumerates (as pairs does); nil gives no map. Keys and values
// that are neither booleans, numbers nor strings arrive as their text.
std::optional<Dic> ToDic(lua_State* L, const std::optional<LuaTable>& table) {
    // No map is not the same as an empty one: a left-out or nil table gives nullopt, while {}
    // gives a Dic without entries.
    if (!table || table->IsNil()) return std::nullopt;
    Dic dic;
    table->Push(L);
    // An absolute index, because the keys and values pushed by the loop move the top and a
    // relative one would no longer point at the table.
    const int t = lua_gettop(L);
    // A nil key asks lua_next for the first entry.
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        // lua_tostring is used only on a key that already is a string. On a number it would change
        // the key in place, and the next lua_next would then fail to find it.
        std::string key = lua_type(L, -2) == LUA_TSTRING ? std::string(lua_tostring(L, -2)) : TextAt(L, -2);
        DicValue value;
        switch (lua_type(L, -1)) {
            case LUA_TBOOLEAN:
                value = lua_toboolean(L, -1) != 0;
                break;
            case LUA_TNUMBER:
                // Keeps Lua's two number kinds apart: 3 arrives as a 64-bit integer, 3.0 as a
                // double.
                if (lua_isinteger(L, -1))
                    value = static_cast<std::int64_t>(lua_tointeger(L, -1));
                else
                    value = static_cast<double>(lua_tonumber(L, -1));
                break;
            case LUA_TSTRING: {
                // The length is taken along so that a value with zero bytes inside arrives whole.
                std::size_t len = 0;
                const char* s = lua_tolstring(L, -1, &len);
                value = std::string(s, len);
                break;
            }
            default:
                value = TextAt(L, -1);
        }
        dic.emplace_back(std::move(key), std::move(value));
        // Removes the value only; the key must stay on top, since lua_next uses it to find the
        // following entry.
        lua_pop(L, 1);
    }
    // At the end lua_next has popped the last key and pushed nothing, so only the table itself is
    // left to remove.
    lua_pop(L, 1);
    return dic;
}

// Binds the ad and game-centre classes. Methods with a callback go through a small lambda that
// turns the optional Lua function into a ResultCallback with Cb; those without one are mostly
// bound directly. Each base class is entered before the classes that name it as their base, an
// order to keep when adding one.
void RegisterFacades(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Fn = std::optional<LuaFunction>;
    using Props = std::optional<LuaTable>;

    Enum<EGameCall>(reg, "Sdk.EGameCall")
        .Value("Init", EGameCall::Init)
        .Value("Login", EGameCall::Login)
        .Value("Logout", EGameCall::Logout)
        .Value("CallCustom", EGameCall::CallCustom);
    // Scripts see these names exactly as the strings spell them, so renaming an enumerator in C++
    // must leave the strings alone or scripts that use them break.
    Enum<EExtFuncCode>(reg, "Sdk.EExtFuncCode")
        .Value("评价", EExtFuncCode::评价)
        .Value("反馈", EExtFuncCode::反馈)
        .Value("个性广告设置", EExtFuncCode::个性广告设置)
        .Value("隐私协议", EExtFuncCode::隐私协议);

    Class<BaseAdCenter>(reg, "Sdk.BaseAdCenter")
        .Method<&BaseAdCenter::Init>()
        .Method<[](BaseAdCenter& a, const std::string& adId, Fn fn) { a.OpenRewardVideoAd(adId, Cb(fn)); }>(
            "OpenRewardVideoAd")
        .Method<[](BaseAdCenter& a, const std::string& adId, Fn fn) { a.OpenInterstitialAd(adId, Cb(fn)); }>(
            "OpenInterstitialAd")
        .Method<[](BaseAdCenter& a, const std::string& adId, bool isBottom, Fn fn) {
            a.OpenBannerAd(adId, isBottom, Cb(fn));
        }>("OpenBannerAd")
        .Method<&BaseAdCenter::CloseBannerAd>()
        .Method<&BaseAdCenter::IsAdReady>()
        .Method<&BaseAdCenter::SetPersonalizedAdStatus>()
        .StaticProperty<&BaseAdCenter::Instance>();
    // No constructor is bound here, unlike for the editor class that follows, so this entry gives
    // scripts no way to make one.
    Class<AndroidAdCenter, BaseAdCenter>(reg, "Sdk.AndroidAdCenter");
    // Objects made by a script are held by shared_ptr, so native code that shares one can keep it
    // after the script lets go.
    Class<EditorAdCenter, BaseAdCenter>(reg, "Sdk.EditorAdCenter")
        .Constructor<[] { return std::make_shared<EditorAdCenter>(); }>();

    Class<BaseGameCenter>(reg, "Sdk.BaseGameCenter")
        .Field<&BaseGameCenter::openid>()
        .Method<[](BaseGameCenter& g, const std::string& info, Fn fn) { g.Init(info, Cb(fn)); }>("Init")
        .Method<[](BaseGameCenter& g, const std::string& info, Fn fn) { g.Login(info, Cb(fn)); }>("Login")
        .Method<&BaseGameCenter::Logout>()
        .Method<[](BaseGameCenter& g, Fn fn) { g.SetLogoutEvent(Cb(fn)); }>("SetLogoutEvent")
        .Method<&BaseGameCenter::HasGameExit>()
        .Method<[](BaseGameCenter& g, const std::string& method, const std::string& info, Fn fn) {
            g.CallCustom(method, info, Cb(fn));
        }>("CallCustom")
        .Method<&BaseGameCenter::Share>()
        .Method<[](BaseGameCenter& g, lua_State* L, const std::string& eventId, Props props) {
            // The wrapper takes the Lua state because ToDic walks the table on its stack. The
            // properties are copied into native values there, so later changes to the table do not
            // affect the event.
            g.Track(eventId, ToDic(L, props));
        }>("Track")
        .Method<[](BaseGameCenter& g, const std::string& info, Fn fn) { g.LoginX(info, Cb(fn)); }>("LoginX")
        .StaticMethod<&BaseGameCenter::Logr>()
        .StaticMethod<[](lua_State* L, Props props) -> std::string {
            // Nil properties go in as nullopt, not as an empty map, so the two cases can still be
            // told apart there.
            return BaseGameCenter::Dic2JsonString(ToDic(L, props));
        }>("Dic2JsonString")
        .StaticProperty<&BaseGameCenter::Instance>();
    // Tack is bound on this entry and on the editor's, each with its own wrapper; the base entry
    // offers Track instead. A change to the way properties are passed has to be made in all three.
    Class<AndroidGameCenter, BaseGameCenter>(reg, "Sdk.AndroidGameCenter")
        .Method<[](AndroidGameCenter& g, lua_State* L, const std::string& eventId, Props props) {
            g.Tack(eventId, ToDic(L, props));
        }>("Tack")
        .StaticMethod<&AndroidGameCenter::GetInfoValue>();
    Class<EditorGameCenter, BaseGameCenter>(reg, "Sdk.EditorGameCenter")
        .Constructor<[] { return std::make_shared<EditorGameCenter>(); }>()
        .Method<[](EditorGameCenter& g, lua_State* L, const std::string& eventId, Props props) {
            g.Tack(eventId, ToDic(L, props));
        }>("Tack");
}

}  // namespace

// Enters the SDK's types in the registry. As with the facades, a base comes before what derives
// from it: QeErr before QeUserInfo here, and the engine's Behaviour before this function is called
// at all.
void RegisterSdkTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Fn = std::optional<LuaFunction>;

    Class<QeErr>(reg, "Sdk.QeErr")
        .Constructor<[] { return std::make_shared<QeErr>(); }>()
        .Constructor<[](const std::string& errMsg) { return std::make_shared<QeErr>(errMsg); }>()
        .Field<&QeErr::errMsg>()
        .Method<[](const QeErr& e) { return e.ToJson(); }>("ToJson");

    // ToJson is not bound again for this class. The wrapper on QeErr makes a virtual call, so a
    // user record passed to it still writes all seven keys rather than errMsg alone.
    Class<QeUserInfo, QeErr>(reg, "Sdk.QeUserInfo")
        .Constructor<[] { return std::make_shared<QeUserInfo>(); }>()
        .Field<&QeUserInfo::userId>()
        .Field<&QeUserInfo::userName>()
        .Field<&QeUserInfo::qeUid>()
        .Field<&QeUserInfo::token>()
        .Field<&QeUserInfo::email>()
        .Field<&QeUserInfo::extInfo>()
        .StaticMethod<[](const std::string& json) -> std::shared_ptr<QeUserInfo> {
            // Text that is not a JSON object gives a null pointer instead of an empty record, so a
            // script can tell a failed read from a record with empty fields.
            auto info = QeUserInfo::FromJson(json);
            return info ? std::make_shared<QeUserInfo>(std::move(*info)) : nullptr;
        }>("FromJson");

    Class<MainThreadQueue, engine::Behaviour>(reg, "Sdk.MainThreadQueue")
        .Method<[](MainThreadQueue& q, Fn fn) {
            // Nothing is queued for a missing or nil function, so no empty entry takes up a place
            // in the next step.
            if (!fn || fn->IsNil()) return;
            // The action needs a copy of its own, because the argument is gone by the time the
            // queue runs it.
            const LuaFunction f = *fn;
            // The owner is taken from the function's state, which lets the queue drop the action
            // if a restart closes that state before the next step.
            q.Enqueue([f] { f.Call({}, 0); }, ScriptOwner::Of(f.state()));
        }>("Enqueue")
        .StaticProperty<&MainThreadQueue::Instance>();

    Static(reg, "Sdk.NativeCallbacks")
        .StaticMethod<[](Fn fn, bool afterCallDelete) {
            // A nil function is registered as well: the script gets a name back, and a delivery to
            // that name does nothing.
            return NativeCallbacks::SetNativeCallBack(Cb(fn), afterCallDelete);
        }>("SetNativeCallBack")
        .StaticMethod<[](const std::string& method, Fn fn, bool afterCallDelete) {
            // The same operation under a name chosen by the script. Using a name again replaces
            // the callback there, so scripts that share names displace each other.
            return NativeCallbacks::SetNativeCallBack(method, Cb(fn), afterCallDelete);
        }>("SetNativeCallBack")
        .StaticMethod<&NativeCallbacks::DeliverCallBack>()
        .StaticMethod<[](Fn) { NativeCallbacks::NativeSetCallBack({}); }>("NativeSetCallBack");

    // The account calls follow the facades' pattern: Cb ties the answer to the state of the script
    // that asked, so an answer that arrives after a restart is dropped with a log line instead of
    // entering a closed state.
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

    RegisterFacades(reg);

    // _paramText is the text the standard buttons send, so a script that sets it changes their
    // next call, and _tableIndex selects the tab. The event belongs to the class and not to a
    // panel: a script can subscribe before one exists, and the event itself outlasts the panel.
    Class<TestGui, engine::Behaviour>(reg, "Sdk.TestGui")
        .Field<&TestGui::_paramText>()
        .Field<&TestGui::_scrollPos>()
        .Field<&TestGui::_tableIndex>()
        .Method<&TestGui::OnReceiveMessage>()
        .StaticMethod<&TestGui::Init>()
        .StaticProperty<&TestGui::Instance>()
        .StaticEvent<&TestGui::OnReceiveMessageEvent>();
}

}  // namespace Sdk
