#include "battle/visuals/SpiderFactorySpawnEffect.h"

#include <memory>

#include "battle/timer/Timer.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "battle/units/Util.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

void SpiderFactorySpawnEffect::OnEnable() {
    const uint32_t life = ++m_life;
    Unit* unit = GetComponent<Unit>();
    Timer* timer = Timer::Instance();
    if (unit && !timer)
        // Without the wheel nothing would ever clear the tag, and a unit no search finds never dies.
        TableLookup::LogOnce("battle: no Battle.Timer in the battle; hatching units are not hidden");
    if (unit && timer) {
        Util::SetTag(unit->unitTag, UnitTag::Invisible);
        // The registry gives the hatchling its handle after this enable; the handle held now is the one of
        // an earlier life (or none), so a handle other than it that reads dead is a death within this life.
        const std::shared_ptr<UnitId> before = unit->unitId;
        const engine::Ref<SpiderFactorySpawnEffect> self(this);
        const engine::Ref<Unit> unitRef(unit);
        timer->TimeOut(kHiddenSeconds, [self, unitRef, life, before] {
            const SpiderFactorySpawnEffect* effect = self.Get();
            Unit* u = unitRef.Get();
            if (!effect || !u || effect->m_life != life) return;
            if (u->unitId && u->unitId != before && u->unitId->IsDead()) return;
            Util::UnsetTag(u->unitTag, UnitTag::Invisible);
        });
    }
    transform()->LookAt(engine::Vector3{});
    if (auto* player = GetComponentInChildren<engine::ClipPlayer>(true)) {
        const engine::Ref<engine::ClipPlayer> playerRef(player);
        Util::TryPlayAnim(player, "birth", [playerRef] {
            if (engine::ClipPlayer* p = playerRef.Get()) p->Play("stand");
        });
    }
}

}  // namespace Battle
