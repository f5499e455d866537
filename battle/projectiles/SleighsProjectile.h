// The sled of the cavalry weapon: launched as a lob, it lands and slides along the ground, knocking back and
// damaging the units its trigger touches; a commander's sled also damages the units still in contact every
// 0.7 s. It ends at its lifetime or when it slides into water.
#pragma once

#include <memory>
#include <vector>

#include "battle/projectiles/ParabolaProjectile.h"
#include "engine/physics/ITriggerHandler.h"

namespace Battle {

class SleighsProjectile : public ParabolaProjectile, public engine::ITriggerHandler {
public:
    static constexpr const char* kTypeName = "Battle.SleighsProjectile";
    static constexpr const char* kBulletTypeName = "Sleighs";

    /// 1 in the air, 2 sliding.
    int m_moveStage = 1;
    /// Knock-back kind (template): 1 weak, 2 or more strong, 0 or less neither pushes nor damages.
    int m_hitBack = 0;
    /// Units per second of the slide.
    float m_horSpeedValue = 1;
    /// The sliding velocity: level, from the weapon toward its target.
    engine::Vector3 m_horSpeed;
    /// The host was a commander at launch.
    bool m_activeSpecCommander = false;
    /// The units pushed that still touch it, as handles (a unit back from the pool is another).
    std::vector<std::shared_ptr<UnitId>> m_collideList;
    /// Seconds toward the next commander damage, and the interval.
    float m_continueDamageTime = 0;
    float m_damageInterval = 0.7f;

    /// Height at or below which the sled lands, and its sliding height.
    static constexpr float kLandHeight = 0.3f;
    static constexpr float kSlideHeight = 0.5f;

    /// The lob's launch in the air (stage 1), the slide's velocity and the host's commander flag.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;

    /// While sliding: a live unit of the weapon's tags and the other side is damaged and knocked back along
    /// the slide for 1 s, unless the sled does not push or the unit is already knocked back as hard.
    void OnTriggerEnter(const engine::Ref<engine::Collider>& other) override;
    /// A unit that stops touching leaves the contact list.
    void OnTriggerExit(const engine::Ref<engine::Collider>& other) override;

protected:
    /// The clock and (sliding) the water test end it; in the air the arc until it lands, then the slide and
    /// the commander damage.
    void Update() override;
    /// The contact list and the commander state are cleared.
    void OnDisable() override;

private:
    void Land();
    void DamageContacts(RangeWeapon& weapon);
};

}  // namespace Battle
