// Script view of the engine core: objects, game objects, components, behaviours, transforms, clocks, the
// shared random generator and the console log.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

namespace {
using script::TypeArg;

// Decides whether a component answers the type a script asked for. The lookups below all go
// through it, so a rule changed here changes each of them. A null component, one already being
// destroyed and an argument that names no type never match.
bool Matches(lua_State* L, const Component* c, const TypeArg& t) {
    if (!c || c->IsDestroying() || !t.type) return false;
    // The type comes from the registry that belongs to this Lua state. A component for which the
    // registry has no type matches nothing, not even a request for Component.
    const script::TypeInfo* ct = script::RegistryOf(L).TypeOf(c);
    // IsA rather than equality, so asking for a base type such as Behaviour also finds components
    // of the types derived from it.
    return ct && ct->IsA(t.type);
}

// Returns the first match in the order of the object's component list, or null. Neither the
// object's active state nor a behaviour's enabled flag is looked at, so GetComponent works on
// inactive objects too.
Component* FindOn(lua_State* L, const GameObject& go, const TypeArg& t) {
    for (auto& c : go.components())
        if (Matches(L, c.get(), t)) return c.get();
    return nullptr;
}

// Same test and order as FindOn, but keeps going after a hit. No match gives an empty list rather
// than null. The pointers are borrowed: the game object's own list still holds the components.
std::vector<Component*> FindAllOn(lua_State* L, const GameObject& go, const TypeArg& t) {
    std::vector<Component*> out;
    for (auto& c : go.components())
        if (Matches(L, c.get(), t)) out.push_back(c.get());
    return out;
}

// Depth-first search that takes an object's own components before its children, in sibling order:
// a root with children A and B, where A has a child A1, is visited as root, A, A1, B. The levels
// of the recursion share `out`, which must be empty at the first call when firstOnly is set,
// because a non-empty list is read as "found".
void Walk(lua_State* L, const GameObject& go, const TypeArg& t, bool includeInactive, bool firstOnly,
          std::vector<Component*>& out) {
    // This leaves out the whole subtree, and it applies to the starting object as well: without
    // includeInactive, a search from an inactive object finds nothing, even a component on that
    // object itself.
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (auto& c : go.components())
        if (Matches(L, c.get(), t)) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
    for (Transform* child : go.transform()->children()) {
        // The return after a match only leaves the level that found it. This test, made before
        // each child, is what stops the remaining siblings at the levels above.
        if (firstOnly && !out.empty()) return;
        Walk(L, *child->gameObject(), t, includeInactive, firstOnly, out);
    }
}

// With firstOnly set, Walk leaves at most one entry in the list, so front() is the first match in
// its visiting order.
Component* InChildren(lua_State* L, const GameObject& go, const TypeArg& t, bool includeInactive) {
    std::vector<Component*> out;
    Walk(L, go, t, includeInactive, true, out);
    return out.empty() ? nullptr : out.front();
}

std::vector<Component*> AllInChildren(lua_State* L, const GameObject& go, const TypeArg& t,
                                      bool includeInactive) {
    std::vector<Component*> out;
    Walk(L, go, t, includeInactive, false, out);
    return out;
}

// Climbs from the object itself towards the root, so the nearest match wins. An inactive object is
// passed over without ending the climb, and unlike the searches downwards there is no switch to
// include it.
Component* InParent(lua_State* L, const GameObject& go, const TypeArg& t) {
    for (Transform* tr = go.transform(); tr; tr = tr->parent())
        if (tr->gameObject()->activeInHierarchy())
            if (Component* c = FindOn(L, *tr->gameObject(), t)) return c;
    return nullptr;
}

// Makes the component with the factory stored in its type and hands it to Attach, whose result
// goes back to the script. Both checks throw before anything is created, so a refused call leaves
// the object as it was.
Component* AddByType(GameObject& go, const TypeArg& t) {
    if (!t.type) throw std::runtime_error("AddComponent: no type given");
    // A type may be registered without a factory. The test turns a call through an empty one into
    // an error that names the type.
    if (!t.type->createComponent)
        throw std::runtime_error("AddComponent: " + t.type->name + " cannot be created by name");
    return go.Attach(t.type->createComponent());
}
}  // namespace

// Describes the core types to the registry, base types ahead of those that derive from them:
// Object, then GameObject and Component, then Behaviour and Transform. A property given one
// function can only be read; a second function is its setter. Lambdas stand in where a member's
// own signature does not suit a script, for instance to fix an argument or to put the object ahead
// of the Lua state.
void RegisterCoreTypes(script::TypeRegistry& reg) {
    using namespace script;

    // The strings are the names scripts use, so an enumerator added in C++ also needs its own
    // Value line here.
    Enum<LoadSceneMode>(reg, "LoadSceneMode")
        .Value("Single", LoadSceneMode::Single)
        .Value("Additive", LoadSceneMode::Additive);
    Enum<LogType>(reg, "LogType")
        .Value("Log", LogType::Log)
        .Value("Warning", LogType::Warning)
        .Value("Error", LogType::Error)
        .Value("Exception", LogType::Exception);

    Class<Object>(reg, "Object")
        .Property<&Object::GetName, [](Object& o, std::string n) { o.SetName(std::move(n)); }>(
            "name", kScript | kDebug)
        .Method<&Object::GetInstanceID>()
        .StaticMethod<[](Object* o) { Object::Destroy(o); }>("Destroy")
        .StaticMethod<[](Object* o) { Object::DestroyImmediate(o); }>("DestroyImmediate")
        .StaticMethod<[](Object* o) {
            // The flag belongs to whole game objects, so a component is swapped for the object
            // that carries it. Null fails both casts, as does any other kind of Object, and the
            // call then does nothing.
            if (auto* go = dynamic_cast<GameObject*>(o))
                GameObject::DontDestroyOnLoad(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                GameObject::DontDestroyOnLoad(c->gameObject());
        }>("DontDestroyOnLoad");

    // The `gameObject` property returns the object itself, so a script can write `x.gameObject`
    // whether x is a game object or a component. activeSelf and activeInHierarchy are read-only
    // here; scripts change the state through SetActive.
    Class<GameObject, Object>(reg, "GameObject")
        .Constructor<[](std::string name) { return GameObject::Create(std::move(name)); }>(
            Defaults("New Game Object"))
        .Property<&GameObject::transform>(kScript | kDebug)
        .Property<&GameObject::activeSelf>(kScript | kDebug)
        .Property<&GameObject::activeInHierarchy>(kScript | kDebug)
        .Property<&GameObject::layer, &GameObject::SetLayer>(kScript | kDebug)
        .Property<&GameObject::tag, [](GameObject& g, std::string t) { g.SetTag(std::move(t)); }>(kScript |
                                                                                                  kDebug)
        .Property<[](const GameObject& g) { return &g; }>("gameObject", kScript)
        .Method<&GameObject::SetActive>()
        .Method<[](const GameObject& g, std::string_view t) { return g.CompareTag(t); }>("CompareTag")
        .Method<&AddByType>("AddComponent")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t) { return FindOn(L, g, t); }>(
            "GetComponent")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t) { return FindAllOn(L, g, t); }>(
            "GetComponents")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t, bool inactive) {
            // `inactive` is false when the script leaves it out, and Walk then skips inactive
            // objects, this one included.
            return InChildren(L, g, t, inactive);
        }>("GetComponentInChildren", Defaults(false))
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t, bool inactive) {
            return AllInChildren(L, g, t, inactive);
        }>("GetComponentsInChildren", Defaults(false))
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t) { return InParent(L, g, t); }>(
            "GetComponentInParent")
        .StaticMethod<[](std::string_view name) { return GameObject::Find(name); }>("Find")
        .StaticMethod<[](std::string_view tag) { return GameObject::FindWithTag(tag); }>("FindWithTag")
        .StaticMethod<[](lua_State* L, const TypeArg& t) -> Component* {
            // Searches scene by scene and root by root, active objects only, and stops at the
            // first match. With several candidates the result depends on scene and root order, and
            // a search without a match walks every active object, so it is costly to repeat each
            // frame.
            for (Scene* s : SceneManager::GetLoadedScenes())
                for (GameObject* r : s->GetRootGameObjects())
                    if (Component* c = InChildren(L, *r, t, false)) return c;
            // Searched last and on its own, so a match in a loaded scene wins over one here. The
            // pointer may be null.
            if (Scene* p = SceneManager::PersistentScene())
                for (GameObject* r : p->GetRootGameObjects())
                    if (Component* c = InChildren(L, *r, t, false)) return c;
            return nullptr;
        }>("FindObjectOfType");

    // The lookups are the same as on GameObject, run on the component's owner, so a script gets
    // the same answer from either. The search includes the calling component, which can therefore
    // find itself. `tag` has no setter here, while the one on GameObject does.
    Class<Component, Object>(reg, "Component")
        .Property<&Component::gameObject>(kScript | kDebug)
        .Property<&Component::transform>(kScript | kDebug)
        .Property<&Component::tag>(kScript | kDebug)
        .Method<[](const Component& c, std::string_view t) { return c.CompareTag(t); }>("CompareTag")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t) {
            return FindOn(L, *c.gameObject(), t);
        }>("GetComponent")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t) {
            return FindAllOn(L, *c.gameObject(), t);
        }>("GetComponents")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t, bool inactive) {
            return InChildren(L, *c.gameObject(), t, inactive);
        }>("GetComponentInChildren", Defaults(false))
        .Method<[](const Component& c, lua_State* L, const TypeArg& t, bool inactive) {
            return AllInChildren(L, *c.gameObject(), t, inactive);
        }>("GetComponentsInChildren", Defaults(false))
        .Method<[](const Component& c, lua_State* L, const TypeArg& t) {
            return InParent(L, *c.gameObject(), t);
        }>("GetComponentInParent");

    // CancelInvoke and IsInvoking each have a form without arguments and one that takes a name.
    // The casts are needed to pick one, since the bare address of an overloaded member is
    // ambiguous.
    Class<Behaviour, Component>(reg, "Behaviour")
        .Property<&Behaviour::enabled, &Behaviour::SetEnabled>()
        .Property<&Behaviour::isActiveAndEnabled>(kScript | kDebug)
        .Method<&Behaviour::Invoke>()
        .Method<static_cast<void (Behaviour::*)()>(&Behaviour::CancelInvoke)>()
        .Method<static_cast<void (Behaviour::*)(std::string_view)>(&Behaviour::CancelInvoke)>()
        .Method<static_cast<bool (Behaviour::*)() const>(&Behaviour::IsInvoking)>()
        .Method<static_cast<bool (Behaviour::*)(std::string_view) const>(&Behaviour::IsInvoking)>();

    // Assigning `parent` keeps the world pose, as does SetParent with its default of true; only
    // SetParent with false keeps the local pose instead. Sibling indexes start at 0, not at 1 as
    // is usual in Lua. worldToLocalMatrix inverts the matrix on each read, so a script that needs
    // it repeatedly should hold on to the value.
    Class<Transform, Component>(reg, "Transform")
        .Property<&Transform::position, &Transform::SetPosition>(kScript | kDebug)
        .Property<&Transform::localPosition, &Transform::SetLocalPosition>(kScript | kDebug)
        .Property<&Transform::rotation, &Transform::SetRotation>(kScript | kDebug)
        .Property<&Transform::localRotation, &Transform::SetLocalRotation>(kScript | kDebug)
        .Property<&Transform::localScale, &Transform::SetLocalScale>(kScript | kDebug)
        .Property<&Transform::eulerAngles, &Transform::SetEulerAngles>(kScript | kDebug)
        .Property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>(kScript | kDebug)
        .Property<&Transform::lossyScale>(kScript | kDebug)
        .Property<&Transform::forward, &Transform::SetForward>(kScript | kDebug)
        .Property<&Transform::right>(kScript | kDebug)
        .Property<&Transform::up>(kScript | kDebug)
        .Property<&Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p, true); }>(kScript |
                                                                                                kDebug)
        .Property<&Transform::root>(kScript | kDebug)
        .Property<&Transform::childCount>(kScript | kDebug)
        .Property<&Transform::localToWorldMatrix>(kScript | kDebug)
        .Property<&Transform::worldToLocalMatrix>(kScript | kDebug)
        .Method<&Transform::SetParent>(Defaults(true))
        .Method<&Transform::GetChild>()
        .Method<[](const Transform& t, std::string_view path) { return t.Find(path); }>("Find")
        .Method<&Transform::Translate>(Defaults(false))
        .Method<[](Transform& t, float x, float y, float z) {
            // The form with three numbers leaves worldSpace at false, so the move is always in
            // local space. A script that wants world space must pass a vector and true.
            t.Translate({x, y, z});
        }>("Translate")
        .Method<&Transform::Rotate>(Defaults(false))
        .Method<[](Transform& t, float x, float y, float z) {
            // Degrees about x, y and z, again with worldSpace left at false.
            t.Rotate({x, y, z});
        }>("Rotate")
        .Method<&Transform::RotateAround>()
        .Method<static_cast<void (Transform::*)(Vector3, Vector3)>(&Transform::LookAt)>(
            Defaults(Vector3::up()))
        .Method<static_cast<void (Transform::*)(const Transform&, Vector3)>(&Transform::LookAt)>(
            Defaults(Vector3::up()))
        .Method<&Transform::SetPositionAndRotation>()
        .Method<&Transform::TransformPoint>()
        .Method<&Transform::InverseTransformPoint>()
        .Method<&Transform::TransformDirection>()
        .Method<&Transform::InverseTransformDirection>()
        .Method<&Transform::TransformVector>()
        .Method<&Transform::InverseTransformVector>()
        .Method<&Transform::GetSiblingIndex>()
        .Method<&Transform::SetSiblingIndex>()
        .Method<&Transform::SetAsFirstSibling>()
        .Method<&Transform::SetAsLastSibling>()
        .Method<[](const Transform& t, const Transform* other) { return t.IsChildOf(other); }>("IsChildOf")
        .Method<&Transform::DetachChildren>();

    // Only fixedDeltaTime, timeScale, targetFrameRate and maximumDeltaTime have setters; the other
    // clock values are read-only to scripts.
    Static(reg, "Time")
        .StaticProperty<&Time::time>()
        .StaticProperty<&Time::deltaTime>()
        .StaticProperty<&Time::unscaledTime>()
        .StaticProperty<&Time::unscaledDeltaTime>()
        .StaticProperty<&Time::realtimeSinceStartup>()
        .StaticProperty<&Time::fixedTime>()
        .StaticProperty<&Time::fixedDeltaTime, &Time::SetFixedDeltaTime>()
        .StaticProperty<&Time::timeScale, &Time::SetTimeScale>()
        .StaticProperty<&Time::frameCount>()
        .StaticProperty<&Time::targetFrameRate, &Time::SetTargetFrameRate>()
        .StaticProperty<&Time::maximumDeltaTime, &Time::SetMaximumDeltaTime>()
        .StaticProperty<&Time::inFixedTimeStep>();

    // Range is chosen by the Lua type of the bounds: integers draw an integer, floats a float.
    Static(reg, "Random")
        .StaticMethod<[](int32_t seed) { Random::InitState(seed); }>("InitState")
        .StaticMethod<[](int32_t lo, int32_t hi) { return Random::Range(lo, hi); }>("Range")
        .StaticMethod<[](float lo, float hi) { return Random::Range(lo, hi); }>("Range")
        .StaticProperty<&Random::Value>("value");

    // Each entry takes a single text. That holds for LogException too, which gets a message and
    // not an exception object.
    Static(reg, "Debug")
        .StaticMethod<[](std::string_view m) { Debug::Log(m); }>("Log")
        .StaticMethod<[](std::string_view m) { Debug::LogWarning(m); }>("LogWarning")
        .StaticMethod<[](std::string_view m) { Debug::LogError(m); }>("LogError")
        .StaticMethod<[](std::string_view m) { Debug::LogException(m); }>("LogException");
}

}  // namespace engine
