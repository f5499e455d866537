/*
 * Keeps result callbacks under text names in one process-wide registry and hands an incoming
 * (code, message) to the callback its name selects. Registering, delivering and looking up a name
 * sweep out the callbacks of closed script states first, so a lookup finds no stale one. The JSON
 * entry only validates and unpacks, then takes the same delivery path as a direct call. There is
 * no lock, so these functions must all run on one thread.
 */
#include "sdk/NativeCallbacks.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "engine/core/Debug.h"
#include "sdk/LogMask.h"

namespace Sdk {

namespace {

// Both maps hold the same keys: registering writes to both, and each removal erases from both.
// Keep them in step when adding a way in or out.
struct Registry {
    std::map<std::string, ResultCallback> callbackMap;
    std::map<std::string, bool> AfterCallDelete;
};

Registry& R() {
    static Registry r;
    return r;
}

// What a closed script state registered can never be called again: drop it, saying so once.
void DropStale(Registry& r) {
    int dropped = 0;
    for (auto it = r.callbackMap.begin(); it != r.callbackMap.end();) {
        // The flag is erased first because it->first is gone once the callback's entry is erased;
        // erase then returns the next entry, so the loop advances only in the other branch.
        if (it->second.IsStale()) {
            r.AfterCallDelete.erase(it->first);
            it = r.callbackMap.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0)
        engine::Debug::LogWarning("NativeCallbacks: dropped " + std::to_string(dropped) +
                                  " callback(s) of a script environment closed by a restart");
}

std::string NewGuid() {
    static std::mt19937_64 gen{std::random_device{}()};
    const std::uint64_t hi = gen(), lo = gen();
    // Version 4, variant 10xx, as the platform's own GUIDs.
    const std::uint64_t a = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Clearing the top two bits and setting the highest leaves 10 there, so the fourth group
    // starts with 8, 9, a or b.
    const std::uint64_t b = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    // 32 hex digits, 4 hyphens and the terminator make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32),
                  unsigned(a >> 16 & 0xFFFF), unsigned(a & 0xFFFF), unsigned(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace

std::string NativeCallbacks::SetNativeCallBack(ResultCallback action, bool afterCallDelete) {
    return SetNativeCallBack(NewGuid(), std::move(action), afterCallDelete);
}

std::string NativeCallbacks::SetNativeCallBack(const std::string& method, ResultCallback action,
                                               bool afterCallDelete) {
    Registry& r = R();
    DropStale(r);
    auto it = r.callbackMap.find(method);
    // An empty callback under the name is replaced without a warning. The text must be built
    // before the move below, because it describes `action`.
    if (it != r.callbackMap.end() && it->second)
        engine::Debug::LogWarning("当前回调" + method + "不为空" + it->second.Describe() +
                                  "\r\n将会覆盖回调" + action.Describe());
    r.callbackMap[method] = std::move(action);
    r.AfterCallDelete[method] = afterCallDelete;
    return method;
}

void NativeCallbacks::DeliverCallBack(const std::string& method, int code, const std::string& msg) {
    Registry& r = R();
    DropStale(r);
    engine::Debug::Log("NativeCallBack:" + method + "|" + std::to_string(code) + "|" + LogMask::Mask(msg));
    auto it = r.callbackMap.find(method);
    if (it == r.callbackMap.end()) {
        engine::Debug::LogError("NativeCallBack不存在这个回调方法|" + method);
        return;
    }
    // A copy runs: the callback may register, replace or deliver under its own name while it runs.
    ResultCallback callback = it->second;
    // Removal comes before the call, so a once-only callback that throws is used up too.
    if (r.AfterCallDelete[method]) {
        r.callbackMap.erase(it);
        r.AfterCallDelete.erase(method);
    }
    callback(code, msg);
}

void NativeCallbacks::NativeSetCallBack(std::function<void(std::string, int, std::string)>) {}

bool NativeCallbacks::DeliverNativeMessage(std::string_view json) {
    if (json.empty()) {
        engine::Debug::LogWarning("NativeCallbacks: empty native message ignored");
        return false;
    }
    // With exceptions off, broken text gives a discarded value, which the first check below
    // catches. Each key is then tested with contains before it is read, since [] on a const object
    // requires the key to exist.
    const auto message = nlohmann::json::parse(json, nullptr, false);
    const char* why = nullptr;
    if (message.is_discarded() || !message.is_object())
        why = "not a JSON object";
    else if (!message.contains("method") || !message["method"].is_string())
        why = "no \"method\" text";
    else if (!message.contains("code") || !message["code"].is_number_integer())
        why = "no integer \"code\"";
    else if (message.contains("msg") && !message["msg"].is_string())
        why = "\"msg\" is not a text";
    if (why) {
        engine::Debug::LogWarning(std::string("NativeCallbacks: native message ignored (") + why + ", " +
                                  std::to_string(json.size()) + " bytes)");
        return false;
    }
    // Read in 64 bits so the range can be checked before narrowing: 2147483648 is refused here
    // instead of turning negative in the cast.
    const auto code = message["code"].get<std::int64_t>();
    if (code < INT32_MIN || code > INT32_MAX) {
        engine::Debug::LogWarning("NativeCallbacks: native message ignored (\"code\" out of range)");
        return false;
    }
    DeliverCallBack(message["method"].get<std::string>(), static_cast<int>(code), message.value("msg", ""));
    return true;
}

// A name registered with an empty callback counts as registered; delivering to it does nothing.
bool NativeCallbacks::IsRegistered(const std::string& method) {
    Registry& r = R();
    DropStale(r);
    return r.callbackMap.count(method) > 0;
}

void NativeCallbacks::Clear() {
    R().callbackMap.clear();
    R().AfterCallDelete.clear();
}

}  // namespace Sdk
