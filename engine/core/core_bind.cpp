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

bool Matches(lua_State* L, const Component* c, const TypeArg& t) {
    if (!c || c->IsDestroying() || !t.type) return false;
    const script::TypeInfo* ct = script::RegistryOf(L).TypeOf(c);
    return ct && ct->IsA(t.type);
}

Component* FindOn(lua_State* L, const GameObject& go, const TypeArg& t) {
    for (auto& c : go.components())
        if (Matches(L, c.get(), t)) return c.get();
    return nullptr;
}

std::vector<Component*> FindAllOn(lua_State* L, const GameObject& go, const TypeArg& t) {
    std::vector<Component*> out;
    for (auto& c : go.components())
        if (Matches(L, c.get(), t)) out.push_back(c.get());
    return out;
}

void Walk(lua_State* L, const GameObject& go, const TypeArg& t, bool includeInactive, bool firstOnly,
          std::vector<Component*>& out) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (auto& c : go.components())
        if (Matches(L, c.get(), t)) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
    for (Transform* child : go.transform()->children()) {
        if (firstOnly && !out.empty()) return;
        Walk(L, *child->gameObject(), t, includeInactive, firstOnly, out);
    }
}

Component* InChildren(lua_State* L, const GameObject& go, const TypeArg& t, std::optional<bool> inactive) {
    std::vector<Component*> out;
    Walk(L, go, t, inactive.value_or(false), true, out);
    return out.empty() ? nullptr : out.front();
}

std::vector<Component*> AllInChildren(lua_State* L, const GameObject& go, const TypeArg& t,
                                      std::optional<bool> inactive) {
    std::vector<Component*> out;
    Walk(L, go, t, inactive.value_or(false), false, out);
    return out;
}

Component* InParent(lua_State* L, const GameObject& go, const TypeArg& t) {
    for (Transform* tr = go.transform(); tr; tr = tr->parent())
        if (tr->gameObject()->activeInHierarchy())
            if (Component* c = FindOn(L, *tr->gameObject(), t)) return c;
    return nullptr;
}

Component* AddByType(GameObject& go, const TypeArg& t) {
    if (!t.type) throw std::runtime_error("AddComponent: no type given");
    if (!t.type->createComponent)
        throw std::runtime_error("AddComponent: " + t.type->name + " cannot be created by name");
    return go.Attach(t.type->createComponent());
}
}  // namespace

void RegisterCoreTypes(script::TypeRegistry& reg) {
    using namespace script;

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
        .Method<&Object::GetInstanceID>("GetInstanceID")
        .StaticMethod<[](Object* o) { Object::Destroy(o); }>("Destroy")
        .StaticMethod<[](Object* o) { Object::DestroyImmediate(o); }>("DestroyImmediate")
        .StaticMethod<[](Object* o) {
            if (auto* go = dynamic_cast<GameObject*>(o))
                GameObject::DontDestroyOnLoad(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                GameObject::DontDestroyOnLoad(c->gameObject());
        }>("DontDestroyOnLoad");

    Class<GameObject, Object>(reg, "GameObject")
        .Constructor<[](std::optional<std::string> name) {
            return GameObject::Create(name.value_or("New Game Object"));
        }>()
        .Property<&GameObject::transform>("transform", kScript | kDebug)
        .Property<&GameObject::activeSelf>("activeSelf", kScript | kDebug)
        .Property<&GameObject::activeInHierarchy>("activeInHierarchy", kScript | kDebug)
        .Property<&GameObject::layer, &GameObject::SetLayer>("layer", kScript | kDebug)
        .Property<&GameObject::tag, [](GameObject& g, std::string t) { g.SetTag(std::move(t)); }>(
            "tag", kScript | kDebug)
        .Property<[](const GameObject& g) { return &g; }>("gameObject", kScript)
        .Method<&GameObject::SetActive>("SetActive")
        .Method<[](const GameObject& g, std::string_view t) { return g.CompareTag(t); }>("CompareTag")
        .Method<&AddByType>("AddComponent")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t) { return FindOn(L, g, t); }>(
            "GetComponent")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t) { return FindAllOn(L, g, t); }>(
            "GetComponents")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t, std::optional<bool> inactive) {
            return InChildren(L, g, t, inactive);
        }>("GetComponentInChildren")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t, std::optional<bool> inactive) {
            return AllInChildren(L, g, t, inactive);
        }>("GetComponentsInChildren")
        .Method<[](const GameObject& g, lua_State* L, const TypeArg& t) { return InParent(L, g, t); }>(
            "GetComponentInParent")
        .StaticMethod<[](std::string_view name) { return GameObject::Find(name); }>("Find")
        .StaticMethod<[](std::string_view tag) { return GameObject::FindWithTag(tag); }>("FindWithTag")
        .StaticMethod<[](lua_State* L, const TypeArg& t) -> Component* {
            for (Scene* s : SceneManager::GetLoadedScenes())
                for (GameObject* r : s->GetRootGameObjects())
                    if (Component* c = InChildren(L, *r, t, false)) return c;
            if (Scene* p = SceneManager::PersistentScene())
                for (GameObject* r : p->GetRootGameObjects())
                    if (Component* c = InChildren(L, *r, t, false)) return c;
            return nullptr;
        }>("FindObjectOfType");

    Class<Component, Object>(reg, "Component")
        .Property<&Component::gameObject>("gameObject", kScript | kDebug)
        .Property<&Component::transform>("transform", kScript | kDebug)
        .Property<&Component::tag>("tag", kScript | kDebug)
        .Method<[](const Component& c, std::string_view t) { return c.CompareTag(t); }>("CompareTag")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t) {
            return FindOn(L, *c.gameObject(), t);
        }>("GetComponent")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t) {
            return FindAllOn(L, *c.gameObject(), t);
        }>("GetComponents")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t, std::optional<bool> inactive) {
            return InChildren(L, *c.gameObject(), t, inactive);
        }>("GetComponentInChildren")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t, std::optional<bool> inactive) {
            return AllInChildren(L, *c.gameObject(), t, inactive);
        }>("GetComponentsInChildren")
        .Method<[](const Component& c, lua_State* L, const TypeArg& t) {
            return InParent(L, *c.gameObject(), t);
        }>("GetComponentInParent");

    Class<Behaviour, Component>(reg, "Behaviour")
        .Property<&Behaviour::enabled, &Behaviour::SetEnabled>("enabled")
        .Property<&Behaviour::isActiveAndEnabled>("isActiveAndEnabled", kScript | kDebug)
        .Method<&Behaviour::Invoke>("Invoke")
        .Method<[](Behaviour& b) { b.CancelInvoke(); }>("CancelInvoke")
        .Method<[](Behaviour& b, const std::string& m) { b.CancelInvoke(m); }>("CancelInvoke")
        .Method<[](const Behaviour& b) { return b.IsInvoking(); }>("IsInvoking")
        .Method<[](const Behaviour& b, const std::string& m) { return b.IsInvoking(m); }>("IsInvoking");

    Class<Transform, Component>(reg, "Transform")
        .Property<&Transform::position, &Transform::SetPosition>("position", kScript | kDebug)
        .Property<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition", kScript | kDebug)
        .Property<&Transform::rotation, &Transform::SetRotation>("rotation", kScript | kDebug)
        .Property<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation", kScript | kDebug)
        .Property<&Transform::localScale, &Transform::SetLocalScale>("localScale", kScript | kDebug)
        .Property<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles", kScript | kDebug)
        .Property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles",
                                                                                 kScript | kDebug)
        .Property<&Transform::lossyScale>("lossyScale", kScript | kDebug)
        .Property<&Transform::forward, &Transform::SetForward>("forward", kScript | kDebug)
        .Property<&Transform::right>("right", kScript | kDebug)
        .Property<&Transform::up>("up", kScript | kDebug)
        .Property<&Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p, true); }>(
            "parent", kScript | kDebug)
        .Property<&Transform::root>("root", kScript | kDebug)
        .Property<&Transform::childCount>("childCount", kScript | kDebug)
        .Property<&Transform::localToWorldMatrix>("localToWorldMatrix", kScript | kDebug)
        .Property<&Transform::worldToLocalMatrix>("worldToLocalMatrix", kScript | kDebug)
        .Method<[](Transform& t, Transform* p, std::optional<bool> stays) {
            t.SetParent(p, stays.value_or(true));
        }>("SetParent")
        .Method<&Transform::GetChild>("GetChild")
        .Method<[](const Transform& t, std::string_view path) { return t.Find(path); }>("Find")
        .Method<[](Transform& t, Vector3 d, std::optional<bool> world) {
            t.Translate(d, world.value_or(false));
        }>("Translate")
        .Method<[](Transform& t, float x, float y, float z) {
            t.Translate({x, y, z});
        }>("Translate")
        .Method<[](Transform& t, Vector3 e, std::optional<bool> world) {
            t.Rotate(e, world.value_or(false));
        }>("Rotate")
        .Method<[](Transform& t, float x, float y, float z) {
            t.Rotate({x, y, z});
        }>("Rotate")
        .Method<&Transform::RotateAround>("RotateAround")
        .Method<[](Transform& t, Vector3 target, std::optional<Vector3> up) {
            t.LookAt(target, up.value_or(Vector3::up()));
        }>("LookAt")
        .Method<[](Transform& t, Transform& target, std::optional<Vector3> up) {
            t.LookAt(target, up.value_or(Vector3::up()));
        }>("LookAt")
        .Method<&Transform::SetPositionAndRotation>("SetPositionAndRotation")
        .Method<&Transform::TransformPoint>("TransformPoint")
        .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
        .Method<&Transform::TransformDirection>("TransformDirection")
        .Method<&Transform::InverseTransformDirection>("InverseTransformDirection")
        .Method<&Transform::TransformVector>("TransformVector")
        .Method<&Transform::InverseTransformVector>("InverseTransformVector")
        .Method<&Transform::GetSiblingIndex>("GetSiblingIndex")
        .Method<&Transform::SetSiblingIndex>("SetSiblingIndex")
        .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
        .Method<&Transform::SetAsLastSibling>("SetAsLastSibling")
        .Method<[](const Transform& t, const Transform* other) { return t.IsChildOf(other); }>("IsChildOf")
        .Method<&Transform::DetachChildren>("DetachChildren");

    Static(reg, "Time")
        .StaticProperty<&Time::time>("time")
        .StaticProperty<&Time::deltaTime>("deltaTime")
        .StaticProperty<&Time::unscaledTime>("unscaledTime")
        .StaticProperty<&Time::unscaledDeltaTime>("unscaledDeltaTime")
        .StaticProperty<&Time::realtimeSinceStartup>("realtimeSinceStartup")
        .StaticProperty<&Time::fixedTime>("fixedTime")
        .StaticProperty<&Time::fixedDeltaTime, &Time::SetFixedDeltaTime>("fixedDeltaTime")
        .StaticProperty<&Time::timeScale, &Time::SetTimeScale>("timeScale")
        .StaticProperty<&Time::frameCount>("frameCount")
        .StaticProperty<&Time::targetFrameRate, &Time::SetTargetFrameRate>("targetFrameRate")
        .StaticProperty<&Time::maximumDeltaTime, &Time::SetMaximumDeltaTime>("maximumDeltaTime")
        .StaticProperty<&Time::inFixedTimeStep>("inFixedTimeStep");

    // Range is chosen by the Lua type of the bounds: integers draw an integer, floats a float.
    Static(reg, "Random")
        .StaticMethod<[](int32_t seed) { Random::InitState(seed); }>("InitState")
        .StaticMethod<[](int32_t lo, int32_t hi) { return Random::Range(lo, hi); }>("Range")
        .StaticMethod<[](float lo, float hi) { return Random::Range(lo, hi); }>("Range")
        .StaticProperty<&Random::Value>("value");

    Static(reg, "Debug")
        .StaticMethod<[](std::string_view m) { Debug::Log(m); }>("Log")
        .StaticMethod<[](std::string_view m) { Debug::LogWarning(m); }>("LogWarning")
        .StaticMethod<[](std::string_view m) { Debug::LogError(m); }>("LogError")
        .StaticMethod<[](std::string_view m) { Debug::LogException(m); }>("LogException");
}

}  // namespace engine
