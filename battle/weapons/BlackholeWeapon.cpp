/*
 * Carries a bullet hit through several delayed steps. OnBulletHit asks for the field's pool,
 * PlantField spawns the field, fills in its numbers and registers it with UnitMgr, and the battle
 * timer later calls EndField, which removes it and may set off DoCommanderEffect. The weapon can
 * vanish between steps, so the callbacks hold a Ref and test it. The host's damage is captured at
 * planting, but its commanderDamage is read only when the field ends.
 */
#include "battle/weapons/BlackholeWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/BlackholeAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/hazards/BlackholeAddBehaviour.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/timer/Timer.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"

namespace Battle {

namespace {

// How far below a hit the field looks for the ground.
constexpr float kGroundSearch = 1000;

// Null both when the host is gone and when it has no BlackholeAttr; callers treat the two alike.
const BlackholeAttr* HostNumbers(const Weapon& w) {
    const Unit* h = w.host.Get();
    return h ? h->GetComponent<BlackholeAttr>() : nullptr;
}

}  // namespace

// PlantField's ground search uses this mask, so it must be set before the first hit.
void BlackholeWeapon::Awake() {
    RangeWeapon::Awake();
    groundLayerMask = engine::LayerMask::GetMask({"Ground"});
}

// The state test comes first and leaves target untouched when it fails. Past the BlackholeAttr
// check, target is overwritten, so a search that finds nothing clears the old one.
bool BlackholeWeapon::CanFire() {
    if (!IsStateValid()) return false;
    if (!HostNumbers(*this)) {
        WarnOnce(kWarnNoBlackholeAttr, "belongs to a unit without a BlackholeAttr and never fires");
        return false;
    }
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* h = host.Get();
    target = mgr && h && weaponAttr ? mgr->FindUnit(targetTeam, targetTag, targetRule, weaponAttr->range,
                                                    h->transform()->position(), nullptr)
                                    : nullptr;
    return target != nullptr;
}

void BlackholeWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion /*rotate*/,
                                  Projectile* /*projectile*/) {
    const engine::Ref<BlackholeWeapon> self(this);
    // Copied out because hit is a reference that may no longer be valid when the pool answers.
    const engine::Vector3 point = hit.point;
    EzPool::PreLoadPool(
        kFieldPool,
        [self, point](bool) {
            // Whatever the answer: the spawn below loads the template itself, or says why it cannot.
            if (BlackholeWeapon* w = self.Get(); w && w->HostAlive())
                w->PlantField(point);
            else
                BattleLog::Info(
                    "battle: a black-hole field answered after its gun was gone; none is planted");
        },
        true);
}

void BlackholeWeapon::PlantField(engine::Vector3 hitPoint) {
    Unit* h = host.Get();
    const BlackholeAttr* numbers = HostNumbers(*this);
    const Attr* hostAttr = attr.Get();
    UnitMgr* mgr = UnitMgr::Instance();
    if (!h || !numbers || !mgr) return;

    engine::RaycastHit ground;
    // A hit at (4, 12, 7) above ground at height 0.5 plants the field at (4, 0.5, 7).
    const engine::Vector3 at = engine::Physics::Raycast(hitPoint, engine::Vector3::down(), ground,
                                                        kGroundSearch, groundLayerMask.value)
                                   ? ground.point
                                   : hitPoint;
    engine::GameObject* go = EzPool::Spawn(kFieldPool, at, true);
    if (!go) return;  // the pool has written why
    Unit* field = go->GetComponent<Unit>();
    if (!field) {
        TableLookup::LogOnce(
            "battle: the black-hole field template \"blackhole1\" has no Battle.Unit; "
            "no field is planted");
        // Without a Unit the field could not be registered or ended, so the object goes back to
        // the pool at once.
        EzPool::Despawn(go);
        return;
    }
    if (Attr* fa = go->GetComponent<Attr>()) {
        // Zeros are written when the host has no Attr, because a reused pool object may still
        // carry an earlier field's numbers.
        fa->damage = hostAttr ? hostAttr->damage : 0.f;
        fa->id = hostAttr ? hostAttr->id : 0;
    }
    if (BlackholeAddBehaviour* pull = go->GetComponent<BlackholeAddBehaviour>()) {
        pull->exploseRange = weaponAttr ? weaponAttr->exploseRange : 0.f;
        // Keep this copy ahead of SetInterval, so that the host's rate is already in place when
        // the interval is set.
        if (BlackholeAttr* fb = go->GetComponent<BlackholeAttr>()) fb->fireRate = numbers->fireRate;
        pull->SetInterval();
        pull->blackholeGravity = numbers->BlackholeGravity();
    } else {
        TableLookup::LogOnce(
            "battle: the black-hole field template \"blackhole1\" has no "
            "Battle.BlackholeAddBehaviour; its field neither pulls nor hurts");
    }
    // The field joins its host's side; a team other than Enemy counts as friendly. EndField must
    // pick the same side to remove it from.
    if (h->unitTeam == UnitTeam::Enemy)
        mgr->AddEnemy(field);
    else
        mgr->AddFriend(field);

    // The timer keeps the id, not the pointer, since the field may die before its time is up.
    const std::shared_ptr<UnitId> id = field->GetUnitId();
    const float damage = hostAttr ? hostAttr->damage : 0.f;
    Timer* timer = Timer::Instance();
    // The field is already registered here, so without a timer it stays in play and gets no
    // closing blast.
    if (!timer) {
        TableLookup::LogOnce("battle: no battle timer; black-hole fields stay until they die");
        return;
    }
    const engine::Ref<BlackholeWeapon> self(this);
    timer->TimeOut(numbers->BlackholeDuration(), [self, id, damage] {
        if (BlackholeWeapon* w = self.Get()) w->EndField(id, damage);
    });
}

void BlackholeWeapon::EndField(const std::shared_ptr<UnitId>& id, float damage) {
    // A field that died before its time is not removed again and gives no blast.
    Unit* field = LiveUnit(id);
    UnitMgr* mgr = UnitMgr::Instance();
    if (!field || !mgr) return;
    const engine::Ref<engine::GameObject> go(field->gameObject());
    const Unit* h = host.Get();
    // With the host gone, the field's own team decides.
    const bool enemySide = h ? h->unitTeam == UnitTeam::Enemy : field->unitTeam == UnitTeam::Enemy;
    if (enemySide)
        mgr->RemoveEnemy(go.Get(), true);
    else
        mgr->RemoveFriend(go.Get(), true);
    // Read after the removal, so a host lost by then means no blast. With commanderDamage 0.5 and
    // a captured damage of 40, the blast deals 20.
    const BlackholeAttr* numbers = HostNumbers(*this);
    // The removal may have run handlers that took the object away.
    if (numbers && numbers->commanderDamage > 0 && go.Get())
        DoCommanderEffect(numbers->commanderDamage * damage, go.Get());
}

void BlackholeWeapon::DoCommanderEffect(float commnaderExtra, engine::GameObject* field) {
    if (!field) return;
    const engine::Vector3 p = field->transform()->position();
    // The height is forced to 0: a field at (4, 0.5, 7) blasts around (4, 0, 7).
    const engine::Vector3 ground{p.x, 0, p.z};
    EzPool::TrySpawn(
        kBlastPool, ground, engine::Quaternion::identity(),
        [](engine::GameObject* effect) {
            // A pooled effect may already have an AutoDespawn from earlier use, so it is reused
            // and its time rewritten.
            if (effect) effect->GetOrAddComponent<AutoDespawn>()->time = 2;
        },
        false);
    const UnitMgr* mgr = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    if (!mgr || !agent || !weaponAttr) return;
    // Each unit found is dealt the full commnaderExtra, without falloff by distance.
    for (const UnitMgr::Handle& id : mgr->FindUnits(targetTeam, targetTag, UnitTag::None, TargetRule::None,
                                                    weaponAttr->exploseRange, ground, nullptr))
        agent->DamageTarget(host.Get(), id, commnaderExtra, false);
}

}  // namespace Battle
