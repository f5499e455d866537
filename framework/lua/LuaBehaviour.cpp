/*
 * Drives one Lua module instance from a component's lifecycle and from the per-frame events. Awake
 * either initialises at once or leaves a flag that OnEnable turns into a waiting routine; both
 * ways end in InitializeAtCreation, which makes the instance and hands it a view of the bound
 * components. Callbacks registered by name live in callbackDict: lifecycle names are run through
 * Call, while per-frame names are also subscribed to UpdateManager as long as m_isActive holds. A
 * non-zero token marks a live subscription and keeps subscribing and unsubscribing from happening
 * twice.
 */
#include "framework/lua/LuaBehaviour.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"
#include "framework/core/EngineExtension.h"
#include "framework/core/UpdateManager.h"
#include "framework/log/Log.h"
#include "framework/lua/LuaManager.h"

namespace Vorlin {

namespace {

using engine::script::LuaRef;

// Takes the module name and answers an instance made by the module's constructor.
constexpr const char* kCreateInstance = "local name = ...\nreturn require(name)()";

// Looked up anew on each use, because LuaManager::Reset replaces the environment and a kept
// reference would dangle. The exception for a missing environment is logged by
// InitializeAtCreation, but reaches other callers.
engine::script::ScriptState& CurrentEnv() {
    LuaManager* manager = LuaManager::Instance();
    if (!manager || !manager->LuaEnv()) throw std::runtime_error("LuaBehaviour: no script environment");
    return *manager->LuaEnv();
}

// Null for any other name, and callers dereference the result unchecked. The names here must
// therefore cover those of IsFrameName; kFrameNames must match too, or OnEnable and OnDisable
// would pass one over.
engine::Event<>* FrameList(UpdateManager& um, const std::string& name) {
    if (name == "Update") return &um.OnUpdate;
    if (name == "LateUpdate") return &um.OnLateUpdate;
    if (name == "FixedUpdate") return &um.OnFixedUpdate;
    return nullptr;
}

bool IsFrameName(const std::string& name) {
    return name == "Update" || name == "LateUpdate" || name == "FixedUpdate";
}

constexpr const char* kFrameNames[] = {"Update", "LateUpdate", "FixedUpdate"};

}  // namespace

std::string LuaBehaviour::FullPath() const {
    return EngineExtension::GetFullPath(this);
}

// ------------------------------------------------------------------------------------------- instance

void LuaBehaviour::CreateInstance(const std::string& script) {
    // The module name travels as a chunk argument and is not pasted into the source, so quotes or
    // backslashes in it need no escaping.
    LuaRef chunk = CurrentEnv().Load(kCreateInstance, "chunk");
    std::vector<LuaRef> result = chunk.Call({script}, 1);
    // The members are set only after the call succeeds, so a script error leaves them unchanged.
    scriptInstance = result.empty() ? LuaRef() : std::move(result[0]);
    instanceScript = script;
}

LuaRef LuaBehaviour::ScriptInstance() {
    if (scriptInstance.IsNil() && !Script.empty()) CreateInstance(Script);
    return scriptInstance;
}

bool LuaBehaviour::Initialize(const std::string& script, const LuaRef& args) {
    // An instance of the same module is reused, for example one made earlier by ScriptInstance,
    // and its "Initialize" is then called on it, again if it was called before.
    if (scriptInstance.IsNil()) {
        CreateInstance(script);
    } else if (script != instanceScript) {
        Log::Error("LuaBehaviour on " + FullPath() + " already create with " + instanceScript);
        return false;
    }
    LuaRef initialize = scriptInstance.IsNil() ? LuaRef() : scriptInstance.Get("Initialize");
    if (!initialize.IsFunction()) {
        Log::Error("LuaBehaviour on " + FullPath() + " not implement Initialize");
        return false;
    }
    LuaRef view = CurrentEnv().NewTable();
    Collect(view);
    // The instance goes first, as self, so the script can declare the function with a colon.
    initialize.Call({scriptInstance, view, args}, 0);
    return true;
}

void LuaBehaviour::Initialize() {
    LuaRef args;
    // "{ id = 3 }" is compiled as "return { id = 3 }", which makes the chunk yield the table. With
    // empty Args the reference stays nil.
    if (!Args.empty()) args = CurrentEnv().DoString("return " + Args, "chunk");
    Initialize(Script, args);
}

void LuaBehaviour::InitializeAtCreation() {
    try {
        Initialize();
    } catch (const engine::script::ScriptError& e) {
        engine::Debug::LogException("LuaBehaviour on " + FullPath() + ": " + e.Full());
    } catch (const std::exception& e) {
        engine::Debug::LogException("LuaBehaviour on " + FullPath() + ": " + e.what());
    }
}

engine::Routine LuaBehaviour::WaitForReady() {
    for (;;) {
        LuaManager* manager = LuaManager::Instance();
        // Tested before the first wait, so no frame is lost when the manager is ready by the time
        // the routine starts.
        if (manager && manager->Ready) break;
        co_await engine::NextFrame{};
    }
    InitializeAtCreation();
}

LuaRef LuaBehaviour::Collect() {
    LuaRef view = CurrentEnv().NewTable();
    Collect(view);
    return view;
}

void LuaBehaviour::Collect(const LuaRef& view) {
    for (const ComponentBindField& field : ComponentBindList)
        view.Set(field.name, static_cast<engine::Object*>(field.component.Get()));
    view.Set("gameObject", static_cast<engine::Object*>(gameObject()));
    view.Set("transform", static_cast<engine::Object*>(transform()));
    view.Set("behaviour", static_cast<engine::Object*>(this));
}

// ------------------------------------------------------------------------------------------- callbacks

void LuaBehaviour::Subscribe(const std::string& name, Callback& cb) {
    // A callback that already has a token is left alone, so calling this again is harmless.
    // Without a manager the token stays 0 and a later enable tries again.
    if (cb.token || !cb.fn || !IsFrameName(name)) return;
    UpdateManager* um = UpdateManager::Instance();
    if (!um) return;
    cb.token = FrameList(*um, name)->Add(cb.fn);
}

void LuaBehaviour::Unsubscribe(const std::string& name, Callback& cb) {
    if (!cb.token) return;
    // The token is cleared even if the manager is gone, so the entry can be subscribed afresh.
    const engine::EventToken token = std::exchange(cb.token, 0);
    // Skipped when the dispatcher has already gone (shutdown): its lists went with it.
    if (UpdateManager* um = UpdateManager::Instance()) FrameList(*um, name)->Remove(token);
}

void LuaBehaviour::RegisterCallback(const std::string& name, std::function<void()> callback) {
    // The old entry must go first: its token would make Subscribe return early for the new
    // function.
    RemoveCallback(name);
    if (!callback) return;  // registering nothing only forgets the old one
    Callback& cb = callbackDict[name];
    cb.fn = std::move(callback);
    if (m_isActive) Subscribe(name, cb);
}

void LuaBehaviour::RemoveCallback(const std::string& name) {
    auto it = callbackDict.find(name);
    if (it == callbackDict.end()) return;
    // The token lives in the entry, so it has to be used before the erase.
    Unsubscribe(name, it->second);
    callbackDict.erase(it);
}

void LuaBehaviour::RemoveAllCallback() {
    // Moving the map out leaves the member empty before any unsubscribing starts, and the loop
    // walks a map that nothing else can reach.
    std::map<std::string, Callback> old = std::move(callbackDict);
    callbackDict.clear();
    for (auto& [name, cb] : old)
        Unsubscribe(name, cb);
}

// Runs a lifecycle callback, doing nothing when none is registered. Exceptions caught here are
// logged, so the rest of OnEnable, OnDisable or OnDestroy still runs.
void LuaBehaviour::Call(const char* name) {
    auto it = callbackDict.find(name);
    if (it == callbackDict.end()) return;
    std::function<void()> fn = it->second.fn;  // the callback may remove itself
    try {
        fn();
    } catch (const engine::script::ScriptError& e) {
        engine::Debug::LogException("LuaBehaviour." + std::string(name) + " on " + FullPath() + ": " +
                                    e.Full());
    } catch (const std::exception& e) {
        engine::Debug::LogException("LuaBehaviour." + std::string(name) + " on " + FullPath() + ": " +
                                    e.what());
    }
}

// ------------------------------------------------------------------------------------------- lifecycle

void LuaBehaviour::Awake() {
    if (Script.empty()) return;
    LuaManager* manager = LuaManager::Instance();
    if (manager && manager->Ready)
        InitializeAtCreation();
    else
        m_waitForReady = true;  // routines run from the first enable on
}

void LuaBehaviour::OnEnable() {
    // Set before the callback, so an "Update" registered inside "OnEnable" is subscribed at once;
    // the loop below then skips it by its token.
    m_isActive = true;
    Call("OnEnable");
    if (!m_isActive) return;  // the callback disabled the component again
    for (const char* name : kFrameNames) {
        auto it = callbackDict.find(name);
        if (it != callbackDict.end()) Subscribe(it->first, it->second);
    }
    // The exchange clears the flag, so later enables do not start a second routine.
    if (std::exchange(m_waitForReady, false)) StartRoutine(WaitForReady());
}

void LuaBehaviour::OnDisable() {
    // Cleared before the callback, so a per-frame callback registered inside "OnDisable" is stored
    // but not subscribed.
    m_isActive = false;
    Call("OnDisable");
    if (m_isActive) return;  // the callback enabled the component again
    for (const char* name : kFrameNames) {
        auto it = callbackDict.find(name);
        if (it != callbackDict.end()) Unsubscribe(it->first, it->second);
    }
}

void LuaBehaviour::OnDestroy() {
    // The script hears of the end while its instance and callbacks still exist; only then are both
    // released.
    Call("OnDestroy");
    RemoveAllCallback();
    scriptInstance = LuaRef();
}

}  // namespace Vorlin
