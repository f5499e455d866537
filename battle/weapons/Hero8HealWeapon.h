// Hero 8's healing beams: after its heal clip, beams tie the hero to the most wounded units of its side (up
// to weaponCount), searched again every findTargetInterval while fewer are tied; one heal per fireRate for
// the whole weapon, on the first target. Its magazine is seconds of beam time, refilled by the ray weapon's
// reload.
#pragma once

#include <memory>
#include <vector>

#include "battle/weapons/RayWeapon.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Hero8HealWeaponAttr;

class Hero8HealWeapon : public RayWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero8HealWeapon";

    /// The point the beams start from, and the player of the heal clip (template).
    engine::Ref<engine::Transform> outter;
    engine::Ref<engine::ClipPlayer> healAnim;
    /// The units being healed, in admission order.
    std::vector<std::shared_ptr<UnitId>> targets;
    /// The pooled beams, one per target in use.
    std::vector<engine::Ref<engine::GameObject>> bulletGos;
    /// The heal clip has ended: the beams may work.
    bool isReady = false;
    /// Least seconds between two searches. Default 0.5.
    float findTargetInterval = 0.5f;
    /// Game time of the last search.
    float lastFindTargetTime = 0;

    /// The numbers as the heal weapon's own kind, or null.
    Hero8HealWeaponAttr* healAttr() const;

    /// Beam time left, not passive, and a wounded unit on the hero's side.
    bool CanFire() override;
    bool Aim() override { return true; }
    bool Aim(engine::Vector3) override { return true; }
    /// The heal clip; the beams work once it ends (at once when it cannot play). A first search.
    void StartFire() override;
    /// The heal clip again, the beams hidden.
    void StopFire() override;
    /// One frame of healing (see the class comment).
    void Fire() override;
    /// The most wounded units of the hero's side, at most weaponCount, in the order they were admitted.
    void FindTargets();

protected:
    /// The base enable without the ray weapon's own beam.
    void OnEnable() override;
    /// The beams go back to the pool.
    void OnDisable() override;

private:
    void PlayHealClip(bool readyAtEnd);
    void HideBeams();
    void RequestBeams(size_t wanted);
    int m_pendingBeams = 0;
};

}  // namespace Battle
