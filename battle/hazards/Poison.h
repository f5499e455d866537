// The poison cloud a lobbed poison shot leaves: a registered unit of the shooter's side that hurts the other
// side's ground units within its radius at a fixed interval, and leaves the registry when its life runs out.
#pragma once

#include <memory>

#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"

namespace Battle {

class Poison : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Poison";

    /// Seconds between damage ticks.
    float updateInterval = 0;
    /// Damage radius (horizontal).
    float raduis = 0;
    /// Raw damage of each tick.
    float damage = 0;
    /// Seconds of life left.
    float lifeTime = 0;
    /// The unit whose weapon made the cloud; its unit is the attacker of every tick.
    std::shared_ptr<UnitId> host;
    /// Seconds since the last tick.
    float fireTime = 0;
    /// The cloud's own handle.
    std::shared_ptr<UnitId> unitId;

    /// Arms a cloud that was spawned and registered: its timed self-return is switched off (the cloud ends
    /// itself), the first tick comes on the next frame, and the component is enabled.
    void Init(std::shared_ptr<UnitId> host, float damage, float lifeTime);

protected:
    void Update() override;

private:
    void Tick();
    void Expire();
};

}  // namespace Battle
