// A beam whose aim point sweeps from its target toward a second unit (or a random point near the middle of
// the field) at a steady speed. It checks no target while it sweeps: it runs until the beam time is spent or
// the behaviour stops it. An area sweep hits each unit once per sweep.
#pragma once

#include <memory>
#include <vector>

#include "battle/weapons/RayWeapon.h"

namespace Battle {

class RaySweepWeapon : public RayWeapon {
public:
    static constexpr const char* kTypeName = "Battle.RaySweepWeapon";

    /// The current aim point of the sweep.
    engine::Vector3 targetPos;
    /// Horizontal unit direction of the sweep (zero when it has nowhere to go).
    engine::Vector3 dir;
    /// World units per second. Default 1.
    float sweepSpeed = 1;
    /// Units already hit in this sweep (area sweeps).
    std::vector<std::shared_ptr<UnitId>> targets;

    /// Where the sweep starts and where it heads: from the target toward another unit within range of the
    /// host, else toward a random point 5 to 9 from the origin (a float angle in [0, 2π), then an integer
    /// in [0, 5) added to 5). Needs a target (written once and the firing stopped without one).
    virtual void StartSweep();

    /// The beam's start, then StartSweep.
    void StartFire() override;
    /// One frame: beam time spent, the aim point moved on, the ray along the gun with an impact spawned in
    /// every frame it hits, and the hit handed on at the fire rate.
    void Fire() override;
    /// The area hits each unit once per sweep (no tag test); a direct hit needs a target tag. No impact
    /// object (Fire spawns impacts).
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate) override;

protected:
    enum SweepWarning : uint32_t {
        kWarnSweepNoTarget = 1u << 17,
        kWarnSweepSpeed = 1u << 18,
    };
};

}  // namespace Battle
