/*
 * Runs the parts of a unit that other battle systems lean on: its handle, its aim point, its look,
 * its death notice and its place in a formation. Awake gathers the attribute component, weapons,
 * collider and transforms, and the later methods work from what it captured, so children added
 * afterwards are not seen by them. Update reports tower hit points on a real-time interval.
 * SetFormation stores the formation, slot and team buff together, and the death notice clears them
 * before the unit's own death event goes out.
 */
#include "battle/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Health.h"
#include "battle/units/SwingBone.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Util.h"
#include "battle/waves/Formation.h"
#include "battle/weapons/Weapon.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

// The weapons of the active subtree. Walked by each object's own switch: while the unit's object is being
// activated, its children are not yet marked active in the hierarchy when the unit's creation step runs.
void CollectWeapons(engine::GameObject* go, std::vector<Weapon*>& out) {
    go->GetComponents<Weapon>(out);
    for (engine::Transform* child : go->transform()->children())
        if (child->gameObject()->activeSelf()) CollectWeapons(child->gameObject(), out);
}

void CollectTransforms(engine::Transform* t, std::vector<engine::Ref<engine::Transform>>& out) {
    out.emplace_back(t);
    for (engine::Transform* child : t->children())
        CollectTransforms(child, out);
}

// The boss aim point comes from a generator of its own, so the shared battle generator is not reseeded
// (that made every later draw of the frame follow the seed). Floats over [min, max], both ends included.
class AimGenerator {
public:
    explicit AimGenerator(int seed) : m_gen(static_cast<uint32_t>(seed)) {}
    float Range(float min, float max) {
        // The shift leaves 24 bits, 0 to 16777215, which a float holds exactly, so t runs from 0
        // to 1 with both ends reachable.
        const float t = static_cast<float>(m_gen() >> 8) / 16777215.0f;
        // The upper end is answered as max itself, since min + (max - min) may round to a
        // neighbouring value.
        return t >= 1.f ? max : min + (max - min) * t;
    }

private:
    std::mt19937 m_gen;
};

bool NameIs(const engine::Transform* t, std::string_view name) {
    return t->gameObject()->GetName() == name;
}

void SetMeshMaterial(engine::Transform* t, engine::Material* m) {
    if (auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>()) r->SetMaterial(m);
}

}  // namespace

std::shared_ptr<UnitId> Unit::GetUnitId() {
    if (!unitId) unitId = std::make_shared<UnitId>(this, 0);
    return unitId;
}

UnitTeam Unit::OppositionTeam() const {
    return unitTeam == UnitTeam::Enemy ? UnitTeam::Friend : UnitTeam::Enemy;
}

void Unit::Awake() {
    bc = GetComponent<engine::BoxCollider>();
    std::vector<Weapon*> found;
    CollectWeapons(gameObject(), found);
    weapons.assign(found.begin(), found.end());
    // Must precede the weapon loop below, which hands cachedAttr to each weapon.
    cachedAttr = Vorlin::EngineExtension::RequireComponent<Attr>(gameObject());
    allChild.clear();
    CollectTransforms(transform(), allChild);
    for (Weapon* w : found) {
        w->host = this;
        w->attr = cachedAttr;
        if (auto* wa = w->GetComponent<WeaponAttr>()) w->weaponAttr = wa;
        if (w->triggerType == WeaponTriggerType::NormalAttack) passiveWeapons.emplace_back(w);
    }
}

void Unit::OnEnable() {
    // Restarts the interval, so a newly enabled unit waits a full interval before its first tower
    // report.
    m_lastRefreshTime = engine::Time::realtimeSinceStartup();
}

void Unit::Update() {
    RefreshTowerHp();
}

void Unit::RefreshTowerHp() {
    if (!Util::HasTag(unitTag, UnitTag::Tower)) return;
    const double now = engine::Time::realtimeSinceStartup();
    if (!(now - m_lastRefreshTime > kTowerReportInterval)) return;
    // Stamped before the components are checked, so a tower that lacks one tries again after the
    // next interval, not every frame.
    m_lastRefreshTime = now;
    const Health* health = GetComponent<Health>();
    const Attr* attr = GetComponent<Attr>();
    BattleAgent* agent = BattleAgent::Instance();
    if (!health || !attr || !agent) return;
    agent->DispatchTowerHpChangeEvent(unitTeam, attr->pos, Util::ToInt(health->health),
                                      Util::ToInt(health->maxHealth));
}

engine::Vector3 Unit::GetPosition(int seed) const {
    const engine::BoxCollider* box = bc.Get();
    if (!box) return transform()->position();
    // The collider's centre is in local space and needs the transform, while the bounds used below
    // for a boss are already in world space.
    if (!Util::HasTag(unitTag, UnitTag::Boss)) return transform()->TransformPoint(box->center());
    const engine::Bounds b = box->bounds();
    AimGenerator gen(seed);
    // Each axis takes one draw, in the order x, y, z; changing the order or adding a draw moves
    // the point that a seed gives. A centre of 10 with extents of 2 gives x from 8 to 12.
    const float x = gen.Range(b.center.x - b.extents.x, b.center.x + b.extents.x);
    const float y = gen.Range(b.center.y - b.extents.y, b.center.y + b.extents.y);
    const float z = gen.Range(b.center.z - b.extents.z, b.center.z + b.extents.z);
    return {x, y, z};
}

void Unit::SetLineStatus(bool status) {
    for (const auto& ref : allChild)
        if (engine::Transform* t = ref.Get(); t && NameIs(t, "line_tower"))
            t->gameObject()->SetActive(status);
}

void Unit::SetSpecialMeterial() {
    if (material_Special.empty()) return;
    engine::Material* body = material_Special[0].Get();
    engine::Material* limbs = material_Special.size() > 1 ? material_Special[1].Get() : nullptr;
    for (const auto& ref : allChild) {
        engine::Transform* t = ref.Get();
        if (!t) continue;
        if (NameIs(t, "body"))
            SetMeshMaterial(t, body);
        else if (NameIs(t, "hands") || NameIs(t, "head"))
            SetMeshMaterial(t, limbs);
    }
}

void Unit::SetNormalMeterial() {
    engine::Material* normal = material_Normal.Get();
    if (!normal) return;
    for (const auto& ref : allChild) {
        engine::Transform* t = ref.Get();
        if (t && (NameIs(t, "body") || NameIs(t, "hands") || NameIs(t, "head"))) SetMeshMaterial(t, normal);
    }
}

void Unit::DispatchDead() {
    // GetUnitId makes a handle with uid 0 if the unit has none yet, so this never reads through
    // null.
    if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchUnitDead(GetUnitId()->uid);
    // Done before OnDeadEvent, so its handlers already see a unit outside any formation.
    ClearFormationData();
    if (!OnDeadEvent.Empty()) OnDeadEvent.Raise(this);
}

void Unit::DispatchShieldBroken() {
    if (!OnShieldBroken.Empty()) OnShieldBroken.Raise();
}

void Unit::SetFormation(int formationIndex, Formation* formation) {
    m_formation = formation;
    m_formationIndex = formationIndex;
    m_isForamtion = true;
    m_isFormationFlag = formation && formationIndex == formation->m_flagIndex;
    // Variant 0 stands when the formation has no team buff, its row is missing, or the buff is a
    // move-speed one.
    int flagVariant = 0;
    if (formation && formation->m_teamBuffType != 0) {
        if (const table::BuffEffectDefine* row = TableLookup::BuffEffect(formation->m_teamBuffType)) {
            // A speed bonus belongs to the whole formation, which applies it to its own march.
            if (row->BuffType != static_cast<int>(BuffType::AddMoveSpeed)) {
                if (BuffMgr* mgr = GetComponent<BuffMgr>())
                    m_formationBuff = mgr->AddBuffByBuffEffect(formation->m_teamBuffType, nullptr);
                flagVariant = row->FormationFlagIndex;
            }
        }
    }
    if (m_isFormationFlag) ShowFlagVariant(flagVariant);
}

void Unit::ShowFlagVariant(int variant) {
    const SwingBone* bone = gameObject()->GetComponentInChildren<SwingBone>();
    if (!bone) return;
    engine::Transform* flag = bone->transform();
    // Children from the eighth on keep their state. A variant outside 0 to n - 1 hides all n.
    const int n = std::min(flag->childCount(), SwingBone::kFlagVariants);
    for (int i = 0; i < n; ++i)
        flag->GetChild(i)->gameObject()->SetActive(i == variant);
}

engine::Vector3 Unit::GetFormationPos() const {
    const Formation* f = m_formation.Get();
    return f ? f->CaculatePos(m_formationIndex) : transform()->position();
}

void Unit::RemoveFormationBuff() {
    if (!m_formationBuff) return;
    // The field is emptied before the manager is called, so a nested call from the removal returns
    // at the check above.
    std::shared_ptr<Buff> buff = std::move(m_formationBuff);
    m_formationBuff.reset();
    if (BuffMgr* mgr = GetComponent<BuffMgr>()) mgr->RemoveBuff(buff);
}

// Drops only the reference to the buff; RemoveFormationBuff needs that reference, so it has to run
// first where the buff must leave the manager.
void Unit::ResetFormationFields() {
    m_isForamtion = false;
    m_formation.Reset();
    m_formationIndex = 0;
    m_formationBuff.reset();
    m_isFormationFlag = false;
}

void Unit::ClearFormationData() {
    // The formation is told while the fields still hold; resetting first would lose the pointer
    // needed here.
    if (m_isForamtion)
        if (Formation* f = m_formation.Get()) f->RemoveMember(this);
    ResetFormationFields();
}

void Unit::ResetAllWhenDisposeAllEnemy() {
    if (m_isForamtion) ResetFormationFields();
}

}  // namespace Battle
