/*
 * Summon requests the model as a child of the hero, and SetUpField finishes it in the spawn
 * callback: place, preparation, birth clip, joining, then hit points and lifetime. The parenting
 * is what makes the field follow the hero.
 */
#include "battle/weapons/Hero9SummonForcefield.h"

#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolType.h"
#include "battle/units/Unit.h"
#include "battle/weapons/HeroSummon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero9SummonForcefield::Summon() {
    Unit* h = host.Get();
    if (!h) return;
    EzPool::TrySpawn(
        summonModel, h->transform()->position(), h->transform()->rotation(), h->transform(),
        [self = engine::Ref<Hero9SummonForcefield>(this)](engine::GameObject* go) {
            Hero9SummonForcefield* w = self.Get();
            if (!go) return;
            // The weapon or its host may be gone when the model arrives; it then returns to the
            // pool without being set up.
            if (!w || !w->HostAlive()) {
                EzPool::Despawn(go);
                return;
            }
            w->SetUpField(*go);
        },
        true, PoolType::Effect, true);
    // The cooldown starts with the request and does not depend on how the setup ends.
    lastFireTime = engine::Time::time();
    summoned = true;
}

void Hero9SummonForcefield::SetUpField(engine::GameObject& go) {
    Unit* h = host.Get();
    if (!h) return;
    go.transform()->SetLocalPosition(engine::Vector3::zero());
    go.transform()->SetLocalRotation(engine::Quaternion::identity());
    Unit* field = HeroSummon::Prepare(*this, go, *h, true);
    if (!field) return;
    const engine::Vector3 p = go.transform()->position();
    // Keeps the hero's x and z but sets the world height to 0, so a hero at height 1.5 still gets
    // a field at ground level.
    go.transform()->SetPosition({p.x, 0, p.z});
    HeroSummon::PlayBirth(go.GetComponentInChildren<engine::ClipPlayer>(true));
    HeroSummon::Join(*field, *h);
    const auto* numbers = dynamic_cast<const SummonWeaponAttr*>(weaponAttr.Get());
    if (!numbers) {
        WarnOnce(kWarnNoNumbers, "summons without a Battle.SummonWeaponAttr: its field has no numbers");
        return;
    }
    HeroSummon::SetHitPoints(*field, numbers->health);
    // The timer runs on the field itself and is given its handle. A duration of zero or less
    // starts no timer here.
    if (numbers->duration > 0) field->StartRoutine(AutoDie(field->GetUnitId(), numbers->duration));
}

}  // namespace Battle
