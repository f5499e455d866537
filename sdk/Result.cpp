/*
 * Implements the handlers that carry an answer back to whoever asked, and decides whether that
 * asker still exists. FromScript ties a Lua function to its state, Wrap passes the tie on to a
 * native step, and the call operator checks it at the moment of delivery. Liveness is watched
 * through a weak pointer, so an owner does not prolong the life of the state's record.
 */
#include "sdk/Result.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptState.h"

namespace Sdk {

ScriptOwner ScriptOwner::Of(lua_State* L) {
    ScriptOwner owner;
    if (!L) return owner;
    owner.m_script = true;
    // Without a state found here the owner is still a script owner but has no life to watch, so it
    // counts as stale from the start.
    if (auto* state = engine::script::ScriptState::From(L)) owner.m_life = state->life();
    return owner;
}

bool ScriptOwner::IsStale() const {
    if (!m_script) return false;
    // The record may be gone altogether or still held elsewhere with alive cleared; both mean the
    // state is closed.
    auto life = m_life.lock();
    return !life || !life->alive;
}

ResultCallback ResultCallback::FromScript(const engine::script::LuaRef& function) {
    ResultCallback cb;
    if (function.IsNil() || !function.state()) return cb;  // nothing, or nothing left, to call
    cb.m_owner = ScriptOwner::Of(function.state());
    cb.m_identity = function.Identity();
    // The handler keeps its own copy of the function, since the caller's reference may be gone
    // when the answer comes.
    cb.m_action = [function](int code, std::string message) { function.Call({code, message}, 0); };
    return cb;
}

ResultCallback ResultCallback::Wrap(ResultAction action) const {
    ResultCallback cb(std::move(action));
    cb.m_owner = m_owner;
    cb.m_identity = m_identity;
    return cb;
}

std::string ResultCallback::Describe() const {
    if (!m_action) return {};
    if (!m_owner.IsScript()) return "native callback";
    char text[48];
    std::snprintf(text, sizeof text, "function: %p", m_identity);
    return text;
}

void ResultCallback::operator()(int code, const std::string& message) const {
    if (!m_action) return;
    if (m_owner.IsStale()) {
        engine::Debug::LogWarning("Sdk: result " + std::to_string(code) +
                                  " dropped, its script environment was closed by a restart");
        return;
    }
    m_action(code, message);
}

std::string FailureText(int code, const std::string& error, long httpStatus) {
    return "code=" + std::to_string(code) + "\r\nerror=" + error + "\r\n" + std::to_string(httpStatus);
}

void ThrowNotImplemented(std::string_view operation) {
    throw std::logic_error(std::string(operation) + ": The method or operation is not implemented.");
}

}  // namespace Sdk
