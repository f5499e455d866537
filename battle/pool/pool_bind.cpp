// Script view of the battle pool: the service's statics and operations, the pool descriptions, the pooled
// instance's mark and the timed return.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/HideNode.h"
#include "battle/pool/ParticleDespawn.h"
#include "battle/pool/PoolInfo.h"
#include "battle/pool/PoolObject.h"
#include "battle/pool/PoolType.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/Bind.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Battle {

// Overloaded statics are bound through lambdas, because the address of an overloaded function is
// ambiguous as a template argument and a function pointer carries no default arguments. Each
// lambda fixes one parameter list and forwards to the matching C++ call. Forms that share a script
// name must keep distinct parameter lists.
void RegisterPoolTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::GameObject;
    using engine::Quaternion;
    using engine::Transform;
    using engine::Vector3;
    // A script's function arrives as a std::function, which the spawn callback holds as it is.
    using Cb = std::function<void(GameObject*)>;
    using Tpl = std::shared_ptr<engine::ObjectTemplate>;

    // The numbers come from the enum itself, so renumbering it needs no edit here, but a new
    // enumerator stays unknown to scripts until it gets a line of its own.
    Enum<PoolType>(reg, "Battle.PoolType")
        .Value("Effect", PoolType::Effect)
        .Value("UI", PoolType::UI)
        .Value("Sound", PoolType::Sound);

    // Made as a shared_ptr because AddPool takes one. The empty constructor leaves a pool
    // description with no instances to start with, free to grow and releasable. The member is
    // template_ because the plain word is a C++ keyword; scripts see it without the underscore.
    Class<PoolInfo>(reg, "Battle.PoolInfo")
        .Constructor<[] { return std::make_shared<PoolInfo>(); }>()
        .Constructor<[](std::string name, Tpl t, int size, bool fixed, bool releaseAll) {
            return std::make_shared<PoolInfo>(std::move(name), std::move(t), size, fixed, releaseAll);
        }>()
        .Field<&PoolInfo::poolName>()
        .Field<&PoolInfo::template_>("template")
        .Field<&PoolInfo::poolSize>()
        .Field<&PoolInfo::fixedSize>()
        .Field<&PoolInfo::canReleaseAll>();

    // The owner, throttle count and effect mark stay on the C++ side. The pool relies on isPooled:
    // ReturnObjectToPool refuses an instance that has it set.
    Class<PoolObject, engine::Component>(reg, PoolObject::kTypeName)
        .Field<&PoolObject::poolName>()
        .Field<&PoolObject::isPooled>();

    // SetShown is not bound, so scripts see the list but not the switch.
    Class<HideNode, engine::Behaviour>(reg, HideNode::kTypeName).Field<&HideNode::hideNodes>();

    Class<AutoDespawn, engine::Behaviour>(reg, AutoDespawn::kTypeName)
        .Field<&AutoDespawn::time>()
        .Method<&AutoDespawn::DespawnSelf>();

    // Despawn and IsPending are not bound here; the fade is started from C++.
    Class<ParticleDespawn, engine::Behaviour>(reg, ParticleDespawn::kTypeName)
        .Field<&ParticleDespawn::time>(kTemplate | kDebug);

    using P = EzPool;
    // EffectMarkLimit is a static variable, so it goes through a getter and setter pair and a
    // script's write changes the value for the whole program. Methods bound by plain address
    // further down need an instance, such as the one Instance gives; adding a C++ overload to one
    // of them would make its address ambiguous and call for a lambda.
    Class<P, engine::Behaviour>(reg, P::kTypeName)
        .StaticProperty<&P::Instance>()
        .StaticProperty<[] { return P::EffectMarkLimit; }, [](int v) { P::EffectMarkLimit = v; }>(
            "EffectMarkLimit")
        .Field<&P::enableHideNode>()
        .StaticMethod<[](const std::string& n, Vector3 pos, Quaternion rot, Transform* parent, Cb cb,
                         bool must, PoolType type, bool releaseAll) {
            // The fullest of four forms, taking 8, 3, 4 and 5 arguments in turn, and the one where
            // a script chooses the throttling kind. The callback arrives by value and is moved on,
            // which spares a copy of the std::function.
            P::TrySpawn(n, pos, rot, parent, std::move(cb), must, type, releaseAll);
        }>("TrySpawn")
        .StaticMethod<[](const std::string& n, Cb cb, bool must) { P::TrySpawn(n, std::move(cb), must); }>(
            "TrySpawn")
        .StaticMethod<[](const std::string& n, Vector3 pos, Cb cb, bool must) {
            P::TrySpawn(n, pos, std::move(cb), must);
        }>("TrySpawn")
        .StaticMethod<[](const std::string& n, Vector3 pos, Quaternion rot, Cb cb, bool must) {
            P::TrySpawn(n, pos, rot, std::move(cb), must);
        }>("TrySpawn")
        .StaticMethod<[](const std::string& n, engine::Camera* cam, Vector3 pos, Transform* parent, Cb cb) {
            // With a camera this form takes five arguments; the one below takes four.
            P::TrySpawnUI(n, cam, pos, parent, std::move(cb));
        }>("TrySpawnUI")
        .StaticMethod<[](const std::string& n, Vector3 pos, Transform* parent, Cb cb) {
            P::TrySpawnUI(n, pos, parent, std::move(cb));
        }>("TrySpawnUI")
        .StaticMethod<[](const std::string& s, Vector3 pos) { P::TryPlaySound(s, pos); }>("TryPlaySound")
        .StaticMethod<[](const std::string& s) { P::TryPlaySound(s); }>("TryPlaySound")
        .StaticMethod<[](const std::string& n, Vector3 pos, Quaternion rot, Transform* parent,
                         bool releaseAll) { return P::Spawn(n, pos, rot, parent, releaseAll); }>("Spawn")
        .StaticMethod<[](const std::string& n, bool releaseAll) { return P::Spawn(n, releaseAll); }>("Spawn")
        .StaticMethod<[](const std::string& n, Vector3 pos, bool releaseAll) {
            // Spawn hands its result straight back to the script, while TrySpawn reports through
            // the callback.
            return P::Spawn(n, pos, releaseAll);
        }>("Spawn")
        .StaticMethod<[](const std::string& n, Vector3 pos, Quaternion rot, bool releaseAll) {
            return P::Spawn(n, pos, rot, releaseAll);
        }>("Spawn")
        .StaticMethod<[](const std::string& n, P::PreloadCallback action, bool releaseAll) {
            P::PreLoadPool(n, std::move(action), releaseAll);
        }>("PreLoadPool")
        .StaticMethod<[](const std::vector<std::string>& names, P::PreloadCallback action, bool releaseAll) {
            // Both forms take three arguments, so the first one tells them apart: a single name or
            // a list of names.
            P::PreLoadPool(names, std::move(action), releaseAll);
        }>("PreLoadPool")
        .StaticMethod<[](GameObject* go, Transform* parent) { P::Despawn(go, parent); }>("Despawn")
        .StaticMethod<[](GameObject* go, Transform* parent) { P::TryDespawn(go, parent); }>("TryDespawn")
        .StaticMethod<[](PoolObject* po) { P::RemovePoolObject(po); }>("RemovePoolObject")
        .StaticMethod<[](std::shared_ptr<PoolInfo> info) { P::AddPool(std::move(info)); }>("AddPool")
        .StaticMethod<[](const std::vector<int>& limits) { P::SetSpawnLimit(limits); }>("SetSpawnLimit")
        .StaticMethod<[](Vector3 pos, engine::RectTransform* rect) { return P::WorldPosToUIPos(pos, rect); }>(
            "WorldPosToUIPos")
        .Method<&P::GetObjectFromPool>()
        .Method<&P::ReturnObjectToPool>()
        .Method<&P::RemoveObjectToPool>()
        .Method<&P::DestroyObject>()
        .Method<&P::AddPoolInfo>()
        .Method<&P::ReleaseAll>()
        .Method<&P::ReleaseSpecRes>()
        .Method<&P::AppendClearType>()
        .Method<&P::ClearCacheObj>()
        .Property<[](P& p) { return p.Canvas(); }>("Canvas")
        .Property<[](P& p) { return p.Camera(); }>("Camera");
}

}  // namespace Battle
