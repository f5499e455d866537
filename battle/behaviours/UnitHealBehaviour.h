// The AI of a walking healer (an enemy support unit, or a soldier): it picks a wounded ally at random among
// the ten most wounded, walks up to it and keeps a healing beam on it (a refreshed heal aura) until the ally
// dies or is whole. With nobody to heal it walks to the origin (soldiers stay). Its heal is its own
// Attr.Damage; it has no weapon.
#pragma once

#include <memory>
#include <string>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/units/UnitId.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class ParticleSystemRenderer;
class Transform;
}  // namespace engine

namespace Battle {

class BattleAgent;

class UnitHealBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.UnitHealBehaviour";
    /// The most candidates the search keeps.
    static constexpr int kMaxCandidates = 10;
    /// Seconds a heal aura lasts past its last refresh.
    static constexpr float kAuraDuration = 0.3f;

    /// The ally being healed.
    std::shared_ptr<UnitId> target;
    /// Seconds without a target before the search runs. Default 2.
    float findTargetInterval = 2;
    /// Where the beam starts (template).
    engine::Ref<engine::Transform> outter;
    /// Horizontal distance from which it starts healing. Default 5.
    float range = 5;
    /// Tick period of the heal buff, seconds. Default 1.
    float healBuffUpdateInterval = 1;
    /// Seconds without a target.
    float time = 0;
    /// The beam, from the pool, and its particle renderer (stretched to the beam's length).
    engine::Ref<engine::GameObject> healBullet;
    engine::Ref<engine::ParticleSystemRenderer> bulletPsr;
    /// In reach and healing.
    bool isHealing = false;
    /// The despawn-all subscription has been made.
    bool registrDeadEvent = false;
    /// Pool name of the beam. Default "enemybullet5".
    std::string bulletName = "enemybullet5";

    /// One frame of healing; false while the beam has not arrived.
    bool UpdateUnitHeal();
    /// False without a target; else whether it lacks less than 1 hit point.
    bool IsTargetHealthFull() const;
    /// A random one of the (up to ten) most wounded allies, at any distance; none when nobody is wounded.
    void FindTarget();
    /// The beam back to the pool.
    void DespawnBullet();
    void OnDespawnAllUnits();

protected:
    void Awake_Behaviour() override;
    /// No target, not healing, and a beam asked of the pool.
    void OnEnable_Behaviour() override;
    void Disable_Behaviour() override;
    void Update_Behaviour() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Beam(engine::GameObject* go, int life);
    void ShowBeam(const engine::Vector3& to);

    engine::Ref<BattleAgent> m_agent;
    engine::EventToken m_despawnToken = 0;
    /// Counts enables and disables: a beam that arrives in another life goes straight back.
    int m_life = 0;
};

}  // namespace Battle
