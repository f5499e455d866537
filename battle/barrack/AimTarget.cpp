/*
 * Turns a finger tap into a target for the main tower's first weapon. A tap becomes a screen ray
 * and a sphere cast, and the picked unit goes through SetTarget, which hands it to the weapon or
 * refuses it with Forbid before the battle agent is told. Update then works from the weapon's own
 * target, not the tapped one, to refresh aimState against the range, and otherwise goes on to the
 * enemy hint. OnEnable and OnDisable hold the tap subscription, and Awake has to fill the layer
 * mask before a tap can hit a unit.
 */
#include "battle/barrack/AimTarget.h"

#include <exception>
#include <string>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Weapon.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

constexpr const char* kCameraName = "Main Camera";
constexpr const char* kFlagMark = "_flag";

bool Alive(const std::shared_ptr<UnitId>& handle) {
    return handle && !handle->IsDead();
}

// A weapon without attributes counts as range 0, so its target is InRange only at horizontal
// distance 0.
float RangeOf(const Weapon& weapon) {
    const WeaponAttr* attr = weapon.weaponAttr.Get();
    return attr ? attr->range : 0.f;
}

}  // namespace

void AimTarget::Awake() {
    if (engine::LayerMask::NameToLayer("Enemy") < 0)
        BattleLog::Warn("AimTarget: no physics layer \"Enemy\"; taps will hit nothing");
    layerMask = engine::LayerMask::GetMask({"Enemy"});
}

void AimTarget::OnEnable() {
    // The handler keeps a Ref and checks it at each tap, so a component that is gone ignores the
    // tap instead of being called through a stale pointer.
    engine::Ref<AimTarget> self(this);
    m_tapToken = engine::Gestures::onFingerTap().Add([self](engine::FingerTap tap) {
        if (AimTarget* aim = self.Get()) aim->OnTap(tap);
    });
}

void AimTarget::OnDisable() {
    engine::Gestures::onFingerTap().Remove(m_tapToken);
    m_tapToken = 0;
}

Weapon* AimTarget::FirstWeapon() {
    Unit* tower = mainTower.Get();
    if (!tower) return nullptr;
    Weapon* weapon = tower->weapons.empty() ? nullptr : tower->weapons.front().Get();
    if (!weapon && !m_loggedNoWeapon) {
        // The flag is not set back, so a second tower without a weapon is not reported by this
        // component.
        m_loggedNoWeapon = true;
        BattleLog::Warn("AimTarget: the main tower " + Vorlin::EngineExtension::GetFullPath(tower) +
                        " has no weapon; taps are ignored");
    }
    return weapon;
}

void AimTarget::SetIsEnabled(bool value) {
    if (!mainTower.Get()) return;
    if (Weapon* weapon = FirstWeapon()) weapon->autoFindTarget = value;
    // Goes through SetTarget so that the tapped unit and aimState are cleared along with the
    // weapon's target.
    if (!value) SetTarget(nullptr);
    isEnabled = value;
}

void AimTarget::SetTarget(std::shared_ptr<UnitId> unit) {
    // Written before the weapon is checked: target records the tap even when the weapon refuses
    // the unit or is missing, so it can differ from weapon->target.
    target = unit;
    aimState = AimState::Null;
    Weapon* weapon = FirstWeapon();
    if (!weapon) return;
    if (!unit) {
        weapon->target.reset();
        return;
    }
    const Unit* tapped = unit->unit.Get();
    if (tapped && Util::HasTag(tapped->unitTag, weapon->targetTag)) {
        weapon->target = std::move(unit);
    } else {
        // The tapped kind is out of this weapon's reach (an air unit for a ground-only gun).
        weapon->target.reset();
        aimState = AimState::Forbid;
    }
}

void AimTarget::OnTap(const engine::FingerTap& tap) {
    if (tap.IsOverUI()) return;
    // Only a tower without a weapon drops the tap. With no tower at all the pick goes on,
    // SetTarget just records the unit, and the event is still sent.
    if (mainTower.Get() && !FirstWeapon()) return;
    engine::GameObject* cameraObject = engine::GameObject::Find(kCameraName);
    engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return;

    const engine::Ray ray = camera->ScreenPointToRay({tap.screenPosition.x, tap.screenPosition.y, 0});
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::SphereCastAll(ray.origin, kTapRadius, ray.direction, kTapDistance, layerMask);
    Unit* chosen = nullptr;
    // The strict comparison below keeps the first of equal hits and leaves out one at exactly 1000
    // pixels: hits at 40, 25 and 25 pixels give the first of the two at 25.
    float best = kPickBound;
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* go = hit.gameObject();
        Unit* unit = go ? go->GetComponent<Unit>() : nullptr;
        if (!unit || Util::HasTag(unit->unitTag, UnitTag::Invisible)) continue;
        // A formation's flag bearer wins over anything nearer the finger.
        if (go->GetName().find(kFlagMark) != std::string::npos) {
            // Replaces a nearer pick made earlier and skips the pixel bound. An invisible bearer
            // was already passed over above.
            chosen = unit;
            break;
        }
        const engine::Vector3 onScreen = camera->WorldToScreenPoint(unit->transform()->position());
        const float distance = engine::Vector2::Distance({onScreen.x, onScreen.y}, tap.screenPosition);
        if (distance < best) {
            best = distance;
            chosen = unit;
        }
    }
    if (!chosen) return;

    BattleAgent* agent = BattleAgent::Instance();
    if (BattleModes::kTapOnlyTells.Has(BattleModes::Current())) {
        if (agent) agent->DispatchIdleAimEvent();
        return;
    }
    // Set before the event goes out, so its listeners read the new target and aimState. A Forbid
    // tap is reported too.
    SetTarget(chosen->GetUnitId());
    if (agent) agent->DispatchAimEvent();
}

void AimTarget::Update() {
    if (!mainTower.Get()) return;
    Weapon* weapon = FirstWeapon();
    if (!weapon) return;
    const float range = RangeOf(*weapon);
    // A Forbid from SetTarget survives this step because the weapon's target was reset with it; it
    // lasts until the weapon has a live target again.
    if (Alive(weapon->target)) {
        const Unit* aimed = weapon->target->unit.Get();
        if (Util::HasTag(aimed->unitTag, UnitTag::Invisible)) {
            SetTarget(nullptr);
            return;
        }
        const std::shared_ptr<UnitId>& own = mainTower->unitId;
        if (own && own->IsDead()) {
            aimState = AimState::Forbid;
            return;
        }
        const float distance =
            engine::Vector3::HorizontalDistance(aimed->transform()->position(), transform()->position());
        // The bound is inclusive: with range 10, a distance of 10 is InRange and 10.1 is OutRange.
        // The distance starts at this component, not at the tower.
        aimState = distance <= range ? AimState::InRange : AimState::OutRange;
    }
    HintEnemyInRange(range);
}

void AimTarget::HintEnemyInRange(float range) {
    const Spawner* spawner = Spawner::Instance();
    if (!spawner || spawner->battleMode != BattleMode::Challenge) return;
    const table::CommonDefine* common = TableLookup::Common();
    if (!common || spawner->level >= common->SoftTipsChoose) return;
    const UnitMgr* registry = UnitMgr::Instance();
    if (!registry) return;
    const engine::Vector3 here = transform()->position();
    for (const engine::Ref<Unit>& ref : registry->enemies) {
        Unit* enemy = ref.Get();
        if (!enemy || !Alive(enemy->unitId)) continue;
        // A NaN range or position hints nothing.
        if (!(engine::Vector3::HorizontalDistance(enemy->transform()->position(), here) <= range)) continue;
        // The first match in registry order is taken, not the nearest. With no enemy in range the
        // previous value stays.
        inRangeTarget = enemy->unitId;
        if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchEnemyEnterRange(enemy->transform());
        return;
    }
}

}  // namespace Battle
