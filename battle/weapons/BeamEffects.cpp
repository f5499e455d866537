/*
 * Manages effect objects through a Ref that the calling weapon owns; the class itself keeps no
 * state. SpawnHidden offers a pooled object to the weapon's callback, which stores it, and Show
 * and Return then act on that Ref. Both go through Live first, so a stale Ref behaves like an
 * empty one.
 */
#include "battle/weapons/BeamEffects.h"

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

void BeamEffects::SpawnHidden(const std::string& name, std::function<bool(engine::GameObject&)> keep) {
    if (name.empty()) return;
    EzPool::TrySpawn(
        name, engine::Vector3::zero(),
        [keep = std::move(keep)](engine::GameObject* go) {
            if (!go) return;
            // Switched off before keep sees it, so the effect stays hidden until Show.
            go->SetActive(false);
            if (!keep || !keep(*go)) EzPool::Despawn(go);
        },
        true);
}

engine::GameObject* BeamEffects::Live(const engine::Ref<engine::GameObject>& kept) {
    engine::GameObject* go = kept.Get();
    if (!go || go->IsDestroying()) return nullptr;
    const PoolObject* mark = go->GetComponent<PoolObject>();
    // An object without a PoolObject counts as live.
    return mark && mark->isPooled ? nullptr : go;
}

void BeamEffects::Show(const engine::Ref<engine::GameObject>& kept, bool shown) {
    if (engine::GameObject* go = Live(kept); go && go->activeSelf() != shown) go->SetActive(shown);
}

void BeamEffects::Return(engine::Ref<engine::GameObject>& kept) {
    // Looked up before Reset clears the Ref; a second Return then finds nothing to give back.
    engine::GameObject* go = Live(kept);
    kept.Reset();
    // Without the service (the battle is being torn down) the object goes with the battle root.
    if (go && go->GetComponent<PoolObject>() && EzPool::Instance()) EzPool::Despawn(go);
}

engine::ParticleSystemRenderer* BeamEffects::RendererOf(engine::GameObject* beam) {
    return beam ? beam->GetComponentInChildren<engine::ParticleSystemRenderer>(true) : nullptr;
}

// From (0,0,0) to (3,0,4) the length scale is 5. The position is set before LookAt, which aims
// from where the object stands.
void BeamEffects::Stretch(engine::ParticleSystemRenderer* beam, engine::Vector3 from, engine::Vector3 to) {
    if (!beam) return;
    beam->SetLengthScale(engine::Vector3::Distance(from, to));
    beam->transform()->SetPosition(from);
    beam->transform()->LookAt(to);
}

}  // namespace Battle
