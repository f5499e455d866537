// Named result callbacks for a native caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sdk/Result.h"

namespace Sdk {

/// Sdk.NativeCallbacks: a registry of result callbacks by name, for a native library that answers by name
/// (SetNativeCallBack hands it the name; DeliverCallBack, or the JSON message entry, answers). Main thread
/// only. Callbacks belong to the script state that registered them: after a restart the stale ones are
/// dropped at the next use of the registry, with one log line.
class NativeCallbacks {
public:
    /// Registers under a fresh GUID in the hyphenated 8-4-4-4-12 form and returns it. With
    /// `afterCallDelete` the callback is forgotten after its first delivery.
    static std::string SetNativeCallBack(ResultCallback action, bool afterCallDelete);
    /// Registers under `method` (replacing a callback there, with the Warning line
    /// "当前回调{0}不为空{1}\r\n将会覆盖回调{2}") and returns it.
    static std::string SetNativeCallBack(const std::string& method, ResultCallback action,
                                         bool afterCallDelete);

    /// Delivers (code, msg) to the callback under `method` (an info line first, personal data masked). An
    /// unknown name logs the Error line "NativeCallBack不存在这个回调方法|" + method. A once-only callback
    /// is forgotten before it runs, so it may register again under its own name.
    static void DeliverCallBack(const std::string& method, int code, const std::string& msg);

    /// The hook through which a native library would receive the delivery function. No native library is
    /// loaded on this platform: it does nothing.
    static void NativeSetCallBack(std::function<void(std::string, int, std::string)> action);

    /// The native message entry: a JSON object with "method" (string), "code" (integer) and "msg"
    /// (string, empty when missing) is delivered with DeliverCallBack. An empty text, or an object without
    /// "method" or "code", is ignored (a Warning line saying why; the text is never logged). True when
    /// delivered.
    static bool DeliverNativeMessage(std::string_view json);

    static bool IsRegistered(const std::string& method);
    /// Forgets every callback (tests, a player that starts over).
    static void Clear();
};

}  // namespace Sdk
