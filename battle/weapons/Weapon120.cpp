/*
 * Fires a beam that, under the commander skill, climbs through stages while it stays on one
 * target. StartFire selects a beam and impact pair, Fire runs the beam and moves to the next pair
 * when incTime passes, and the hit methods use the current impact and stage. newBulletGo and
 * newImpactGo name the pair in use, either the plain one or a stage's, and bulletPsr has to follow
 * the beam.
 */
#include "battle/weapons/Weapon120.h"

#include <algorithm>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/BeamEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

std::string Weapon120::StageBeam(int stage) {
    return "dragonlaser1_" + std::to_string(stage + 1);
}

// The first three stages share "dragonlaser2hit", and stage 3 gives "dragonlaser4hit". A stage
// outside the table is clamped to its nearest end.
std::string Weapon120::StageImpact(int stage) {
    static constexpr int kNumbers[kStages] = {2, 2, 2, 4, 5, 6};
    return "dragonlaser" + std::to_string(kNumbers[std::clamp(stage, 0, kStages - 1)]) + "hit";
}

void Weapon120::OnEnable() {
    RayWeapon::OnEnable();
    incIndex = 0;
    lastTarget.reset();
}

void Weapon120::OnDisable() {
    RayWeapon::OnDisable();
    // The objects are returned before the lists are cleared, since the lists hold the handles
    // needed for that. The empty list also tells StartFire to spawn the stages again.
    for (auto& kept : bullets)
        BeamEffects::Return(kept);
    for (auto& kept : bulletImpacts)
        BeamEffects::Return(kept);
    bullets.clear();
    bulletImpacts.clear();
    newBulletGo.Reset();
    newImpactGo.Reset();
}

int Weapon120::TopStage() const {
    // More stages than objects would read past the lists.
    return std::clamp(maxIncCount, 0, kStages - 1);
}

void Weapon120::SpawnStages() {
    // Sized before anything is requested, because an arriving object is stored by its stage index.
    bullets.assign(kStages, {});
    bulletImpacts.assign(kStages, {});
    const auto into = [](std::vector<engine::Ref<engine::GameObject>> Weapon120::*list, int stage) {
        return [list, stage](RayWeapon& w, engine::GameObject& go) {
            auto& slots = static_cast<Weapon120&>(w).*list;
            // Refuses an object when the lists were cleared in the meantime or the slot already
            // holds a live one, which would otherwise be overwritten and never returned.
            if (slots.size() != kStages || BeamEffects::Live(slots[static_cast<size_t>(stage)])) return false;
            slots[static_cast<size_t>(stage)] = &go;
            return true;
        };
    };
    for (int stage = 0; stage < kStages; ++stage)
        SpawnKept(StageBeam(stage), into(&Weapon120::bullets, stage));
    for (int stage = 0; stage < kStages; ++stage)
        SpawnKept(StageImpact(stage), into(&Weapon120::bulletImpacts, stage));
}

void Weapon120::StartFire() {
    RayWeapon::StartFire();
    TryPlayFireSound();
    if (!CommanderSkill()) {
        newBulletGo = bulletGo;
        newImpactGo = impactGo;
        // The plain beam again, after firings under the skill stretched a stage's.
        bulletPsr = BeamEffects::RendererOf(BeamEffects::Live(bulletGo));
        return;
    }
    if (bullets.empty()) SpawnStages();
    // The stage survives a pause in firing on the same target and starts over only for a different
    // handle. Firings without the skill leave both fields alone.
    if (target != lastTarget) {
        incIndex = 0;
        lastTarget = target;
    }
    const size_t stage = static_cast<size_t>(std::clamp(incIndex, 0, kStages - 1));
    newBulletGo = bullets[stage];
    newImpactGo = bulletImpacts[stage];
    if (engine::GameObject* beam = BeamEffects::Live(newBulletGo)) bulletPsr = BeamEffects::RendererOf(beam);
    incTime = engine::Time::time() + incChangeTime;
}

// Only the current pair is hidden, so Fire has to hide the old pair itself when it changes stage.
void Weapon120::StopFire() {
    RayWeapon::StopFire();
    BeamEffects::Show(newBulletGo, false);
    BeamEffects::Show(newImpactGo, false);
}

void Weapon120::Fire() {
    if (!BeamEffects::Live(newBulletGo)) {
        StopFire();
        return;
    }
    // A beam that ran dry still moves up a stage in the frame it stops.
    if (!BeamFrame(newBulletGo)) return;

    const float now = engine::Time::time();
    // With incChangeTime 2 and a start at 10, the first rise comes in the first frame after 12,
    // and the next more than 2 seconds after that frame. TopStage keeps the index inside both
    // lists.
    if (!CommanderSkill() || bullets.empty() || !(now > incTime) || incIndex >= TopStage()) return;
    ++incIndex;
    incTime = now + incChangeTime;
    BeamEffects::Show(newBulletGo, false);
    // Without the stage's impact the stage number rises but the objects stay those of the earlier stage.
    if (!BeamEffects::Live(newImpactGo)) return;
    BeamEffects::Show(newImpactGo, false);
    newBulletGo = bullets[static_cast<size_t>(incIndex)];
    newImpactGo = bulletImpacts[static_cast<size_t>(incIndex)];
    bulletPsr = BeamEffects::RendererOf(BeamEffects::Live(newBulletGo));
}

void Weapon120::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion /*rotate*/) {
    DamageAt(hit, nullptr);
    ShowAt(newImpactGo, hit.point);
}

void Weapon120::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!CommanderSkill()) {
        RayWeapon::DamageTarget(unit);
        return;
    }
    const WeaponAttr* numbers = Numbers();
    if (!unit || unit->IsDead() || !numbers) return;
    const Attr* a = attr.Get();
    const float amount =
        numbers->damageRate > 0
            ? (a ? a->damage : 0.f) * (numbers->damageRate + damageIncRate * static_cast<float>(incIndex))
            : numbers->damage;
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, amount * (a ? a->attack : 1.f), false);
}

int Weapon120::GetSeed() {
    if (!CommanderSkill()) return Weapon::GetSeed();
    const float now = engine::Time::time();
    // Both modes share lastSetSeed, so switching the skill on or off keeps the seed's age and only
    // changes the interval it is measured against.
    if (now - lastSetSeed >= kCommanderSeedInterval) {
        seed = engine::Random::Range(0, 10000);
        lastSetSeed = now;
    }
    return seed;
}

}  // namespace Battle
