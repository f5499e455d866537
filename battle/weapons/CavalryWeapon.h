// The cavalry charge: its sled starts at the host on the ground and slides from the first frame, and a
// charge effect shows at the aim point for 2 s.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

#include <string>

namespace Battle {

class CavalryWeapon : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.CavalryWeapon";

    /// Pool name of the charge effect (template).
    std::string effectName;

    /// Height of the sled's start above the ground.
    static constexpr float kStartHeight = 0.3f;
    /// Seconds the charge effect stays.
    static constexpr float kEffectTime = 2;

    /// The sled from the host, sliding at once (a kind other than the sled is written once and flies as
    /// it is), then the charge effect.
    void SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) override;

    enum : uint32_t { kWarnNotSled = 1u << 20 };
};

}  // namespace Battle
