// The bridge's answer convention: every asynchronous operation answers once with (code, message); code 1 is
// success and the message then carries the payload (usually JSON text), any other code is a failure whose
// meaning each operation fixes, with a readable message.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct lua_State;

namespace engine::script {
struct StateLife;
class LuaRef;
}  // namespace engine::script

namespace Sdk {

/// A result handler as native code writes it.
using ResultAction = std::function<void(int code, std::string message)>;

/// The script state a callback or queued action came from. After a restart that state is closed and what it
/// left behind is stale: the queue, the callback registry and the result handlers drop it instead of calling
/// into a dead environment. A default owner is native code and never stale.
class ScriptOwner {
public:
    ScriptOwner() = default;
    /// The state `L` belongs to (one of its coroutines included); native when L is null.
    static ScriptOwner Of(lua_State* L);

    bool IsScript() const { return m_script; }
    /// True once the owning state is closed. Main thread only (the state's liveness is main-thread data).
    bool IsStale() const;

private:
    std::weak_ptr<const engine::script::StateLife> m_life;
    bool m_script = false;
};

/// A result handler with the state it belongs to and a printable name: what the bridge keeps between a
/// request and its answer. Empty handlers are allowed everywhere (the result is then dropped).
class ResultCallback {
public:
    ResultCallback() = default;
    ResultCallback(std::nullptr_t) {}
    ResultCallback(ResultAction action) : m_action(std::move(action)) {}
    template <class F>
    requires(!std::same_as<std::decay_t<F>, ResultCallback> && !std::same_as<std::decay_t<F>, ResultAction> &&
             std::invocable<F&, int, std::string>) ResultCallback(F f)
        : m_action(std::move(f)) {}

    /// A script function (nil gives an empty handler), owned by the state it lives in.
    static ResultCallback FromScript(const engine::script::LuaRef& function);
    /// A handler that runs `action` instead, under this one's owner and name, so it goes stale (and is
    /// dropped) with this one's script state: for steps that finish a script's request in native code.
    ResultCallback Wrap(ResultAction action) const;

    explicit operator bool() const { return static_cast<bool>(m_action); }
    const ScriptOwner& Owner() const { return m_owner; }
    /// True when the handler's script state has been closed. Main thread only.
    bool IsStale() const { return m_owner.IsStale(); }
    /// For log lines: "function: 0x..." for a script function, "native callback", or "" when empty.
    std::string Describe() const;

    /// Calls the handler. An empty one does nothing; a stale one is dropped with one log line. A script error
    /// of the handler propagates (engine::script::ScriptError).
    void operator()(int code, const std::string& message) const;

private:
    ResultAction m_action;
    ScriptOwner m_owner;
    const void* m_identity = nullptr;
};

/// The three-line failure text of the account service and of other bridge failures:
/// "code=" + code, "error=" + error, and the HTTP status as a number, joined with "\r\n".
std::string FailureText(int code, const std::string& error, long httpStatus);

/// Raised (std::logic_error) by the desktop facades for what only a phone does: "<operation>: The method or
/// operation is not implemented." A script calling it gets that error.
[[noreturn]] void ThrowNotImplemented(std::string_view operation);

}  // namespace Sdk
