// Script view of the core services: the singletons, the application object, the frame dispatcher, the
// routine runner and the small helpers.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/EngineExtension.h"
#include "framework/core/GameApp.h"
#include "framework/core/RoutineRunner.h"
#include "framework/core/RunOnce.h"
#include "framework/core/SingletonBehaviour.h"
#include "framework/core/UpdateManager.h"
#include "framework/core/WaitForFrame.h"

namespace Vorlin {

namespace {
using engine::script::TypeArg;

// Serves both script forms for objects, the static EngineExtension call and the method. The lookup
// needs the type registry of the calling Lua state, which is why the bindings that lead here also
// take a lua_State.
engine::Component* RequireByType(lua_State* L, engine::GameObject* go, const TypeArg& type) {
    return EngineExtension::RequireComponent(go, type.type, engine::script::RegistryOf(L));
}
// The component counterpart: the pointer's static type picks the overload, so both kinds share one
// script name.
engine::Component* RequireByType(lua_State* L, engine::Component* c, const TypeArg& type) {
    return EngineExtension::RequireComponent(c, type.type, engine::script::RegistryOf(L));
}
}  // namespace

// Members bound by pointer are listed without a name; a lambda has none to offer, so its script
// name is passed as a string, and changing that string breaks the scripts that use it.
void RegisterFrameworkCoreTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::Component;
    using engine::GameObject;
    using engine::Transform;
    constexpr uint32_t kScriptOnly = kScript | kDebug;

    // Parent belongs to the untemplated base, so it is bound once here, while each service below
    // binds its own Instance. Reading it can create the root object.
    Static(reg, "Vorlin.SingletonBehaviour").StaticProperty<&SingletonBehaviourBase::Parent>();

    // The declared base is engine::Behaviour; the singleton layers in between are not named to
    // scripts. Reading Instance can create the component, and gives null once the registered one
    // was destroyed.
    Class<GameApp, engine::Behaviour>(reg, "Vorlin.GameApp")
        .Field<&GameApp::fadeHandle>(kScriptOnly)
        .Field<&GameApp::mainHandle>(kScriptOnly)
        .Event<&GameApp::OnRestart>()
        .Event<&GameApp::OnQuit>()
        .Property<&GameApp::Restarting>(kScriptOnly)
        .Property<&GameApp::RestartCount>(kScriptOnly)
        .Method<&GameApp::Restart>()
        .Method<&GameApp::Quit>()
        .StaticProperty<&GameApp::Instance>();

    // The phase hooks are protected and not bound. Reset from a script empties the lists for C++
    // subscribers too.
    Class<UpdateManager, engine::Behaviour>(reg, "Vorlin.UpdateManager")
        .Event<&UpdateManager::OnUpdate>()
        .Event<&UpdateManager::OnLateUpdate>()
        .Event<&UpdateManager::OnFixedUpdate>()
        .Method<&UpdateManager::Reset>()
        .StaticProperty<&UpdateManager::Instance>();

    // Reset stops the routines of every service that uses the runner, not just the caller's. A
    // running restart goes on, since GameApp hosts it itself.
    Class<RoutineRunner, engine::Behaviour>(reg, "Vorlin.RoutineRunner")
        .Method<&RoutineRunner::Reset>()
        .StaticProperty<&RoutineRunner::Instance>();

    // The flag is a ref parameter: `flag = Vorlin.RunOnce.Invoke(flag, fn)`.
    Static(reg, "Vorlin.RunOnce").StaticMethod<[](bool& onceFlag, std::function<void()> callback) {
        // Lua passes booleans by value, so a caller that drops the result keeps its false and runs
        // the callback again next time.
        RunOnce::Invoke(onceFlag, callback);
    }>("Invoke");

    // Scripts can step the wait by hand with MoveNext; with a count of 0 the first call already
    // returns false. Current gives an empty LuaRef in place of the C++ nullptr.
    Class<WaitForFrame>(reg, "Vorlin.WaitForFrame")
        .Constructor<[](int frameCount) { return std::make_shared<WaitForFrame>(frameCount); }>()
        .Field<&WaitForFrame::waitFrameCount>(kScriptOnly)
        .Field<&WaitForFrame::stopFrameCount>(kScriptOnly)
        .Property<[](const WaitForFrame&) { return LuaRef(); }>("Current", kScriptOnly)
        .Method<&WaitForFrame::MoveNext>()
        .Method<&WaitForFrame::Reset>();

    // The C++ template forms RequireComponent<T> are the type-argument forms here: a type table or its name.
    Static(reg, "EngineExtension")
        .StaticMethod<[](const Transform* t) { return EngineExtension::GetFullPath(t); }>("GetFullPath")
        .StaticMethod<[](const GameObject* go) { return EngineExtension::GetFullPath(go); }>("GetFullPath")
        .StaticMethod<[](const Component* c) { return EngineExtension::GetFullPath(c); }>("GetFullPath")
        .StaticMethod<[](lua_State* L, GameObject* go, const TypeArg& t) { return RequireByType(L, go, t); }>(
            "RequireComponent")
        .StaticMethod<[](lua_State* L, Component* c, const TypeArg& t) { return RequireByType(L, c, t); }>(
            "RequireComponent")
        .StaticMethod<[](const engine::Object* o) { return EngineExtension::IsNull(o); }>("IsNull");

    // The extension operations as methods of the objects themselves; transforms inherit the component
    // forms, and every engine object already answers IsNull().
    Class<GameObject>::Extend(reg)
        .Method<[](const GameObject& go) { return EngineExtension::GetFullPath(&go); }>("GetFullPath")
        .Method<[](GameObject& go, lua_State* L, const TypeArg& t) { return RequireByType(L, &go, t); }>(
            "RequireComponent");
    // The object comes first and the Lua state second here, the reverse of the static forms. A
    // reference also means the address passed on is not null, whereas the static forms forward a
    // pointer.
    Class<Component>::Extend(reg)
        .Method<[](const Component& c) { return EngineExtension::GetFullPath(&c); }>("GetFullPath")
        .Method<[](Component& c, lua_State* L, const TypeArg& t) { return RequireByType(L, &c, t); }>(
            "RequireComponent");
}

}  // namespace Vorlin
