// The weapon of units and towers that call allies onto the field: no target, ready whenever its cooldown has
// passed (never in the idle scene or the editors). At the action moment it loads the summoned unit's pool and
// then spawns a ring of `summonCount` fresh fighters of the host's side around itself, with damage and hit
// points fixed by its SummonWeaponAttr or taken from the host, optionally expiring after `duration`. In the
// endless mode the number of "walle3" summons is capped. Hero summon weapons derive from it.
#pragma once

#include <memory>
#include <string>

#include "battle/units/UnitId.h"
#include "battle/weapons/TargetlessWeapon.h"
#include "engine/core/Routine.h"

namespace Battle {

class SummonWeapon : public TargetlessWeapon {
public:
    static constexpr const char* kTypeName = "Battle.SummonWeapon";
    /// The pooled flier whose summons are capped in the endless mode.
    static constexpr const char* kCappedModel = "walle3";

    /// Pool name of the summoned unit (template).
    std::string summonModel;
    /// Cap on the "walle3" summons in EndLessBattle. Default 15.
    float summonMaxAir = 15;
    /// Running count of this weapon's "walle3" summons.
    float currentSummonNum = 0;
    /// This firing has summoned.
    bool summoned = false;
    /// No pool load is pending.
    bool isLoadPool = true;

    /// Never in the idle scene or the editors; otherwise the cooldown (IsStateValid). No target is needed.
    bool CanFire() override;
    bool CanUse(float, float) override { return CanFire(); }
    /// The group around the weapon (see the class comment); the cooldown restarts here, a combo lets the
    /// next firing come at once. Capped in the endless mode: nothing, and the firing tries again next frame.
    virtual void Summon();
    /// The summoned unit's death after `duration` seconds of game time, unless its handle reads dead by then.
    static engine::Routine AutoDie(std::shared_ptr<UnitId> unitId, float duration);

    enum : uint32_t { kWarnNoModel = 1u << 16 };

protected:
    bool& Acted() override { return summoned; }
    /// At the action moment: one pool load per firing, whose report summons.
    void Act() override;

private:
    /// Whether the endless mode's cap lets this group come (recounting the active "walle3" friends).
    bool UnderCap();
    void SetUp(engine::GameObject& go, int index);
};

}  // namespace Battle
