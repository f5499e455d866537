/*
 * Turns one status-effect request into start, end and tick actions and runs them on a unit. Init
 * stores the references, binds the actions by type, then runs the start and, for ticking types, a
 * first tick; each tick books the next on the battle timer until the buff is dead. Stun and freeze
 * are counted in the manager, so the first one stops the unit and the last one releases it. End
 * actions read the same request again to take back what the start added, so its values must stay
 * unchanged while the buff lives. Several also expect the manager to have unlisted the buff
 * already.
 */
#include "battle/buffs/Buff.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/buffs/FrozenBuffShow.h"
#include "battle/pool/EzPool.h"
#include "battle/shields/Shield.h"
#include "battle/timer/Timer.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/UnitView.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace Battle {

namespace {

/// The agent's speed bonus of Anger, units per second.
constexpr float kAngerAgentSpeed = 8;

// Accepts null, so callers can pass the result of a child lookup straight in without testing it.
void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    SetActive(go.Get(), active);
}

// Looks at immediate children only and compares the whole name, so "hero7" does not match
// "hero7invisible". Returns null when no child fits.
engine::GameObject* DirectChild(engine::GameObject* go, std::string_view name) {
    for (engine::Transform* c : go->transform()->children())
        if (c->gameObject()->GetName() == name) return c->gameObject();
    return nullptr;
}

// A substring test, so a name with something appended, such as "friend_3(Clone)", still counts.
bool IsFriend3(const Unit& u) {
    return u.gameObject()->GetName().find("friend_3") != std::string::npos;
}

/// Removes a unit that a periodic effect brought to 0 hit points through the registry, as a lethal hit does.
void RemoveKilled(Unit& u) {
    UnitMgr* mgr = UnitMgr::Instance();
    // Without a registry the unit stays where it is, at 0 hit points.
    if (!mgr) return;
    if (u.unitTeam == UnitTeam::Friend)
        mgr->RemoveFriend(u.gameObject(), true);
    else
        mgr->RemoveEnemy(u.gameObject(), true);
}

}  // namespace

// The buff must already be held by a shared_ptr, because scheduling a tick calls weak_from_this.
// The references have to be stored before Create, since the start action reads them; each may be
// null, and the actions test for that.
void Buff::Init(BuffMgr* buffMgr, std::shared_ptr<BuffArgs> buffArgs, Unit* casterUnit) {
    args = std::move(buffArgs);
    mgr = buffMgr;
    caster = casterUnit;
    if (buffMgr) {
        unitView = buffMgr->unitView;
        attr = buffMgr->GetComponent<Attr>();
        unit = buffMgr->GetComponent<Unit>();
    }
    Bind();
    Create();
    // The first tick comes at once, not after one interval: with an updateInterval of 0.5 the
    // ticks fall at about 0, 0.5 and 1 second.
    if (OnTimer) Tick();
}

void Buff::Create() {
    isDead = false;
    if (OnCreate) OnCreate();
}

void Buff::Destroy() {
    // Set before the end action, so a tick still waiting on the timer finds the buff dead and does
    // nothing.
    isDead = true;
    if (OnEnd) OnEnd();
}

void Buff::Tick() {
    if (isDead || !OnTimer) return;
    OnTimer();
    // Tested again because the action itself can end this buff, for example when a burn tick kills
    // the unit and its manager clears the list.
    if (!isDead) ScheduleTick();
}

void Buff::ScheduleTick() {
    Timer* timer = Timer::Instance();
    if (!timer) {
        TableLookup::LogOnce("battle: no Battle.Timer in the battle; buff ticks stop after their first");
        return;
    }
    // The timer gets a weak reference, so a waiting tick neither keeps an ended buff alive nor
    // touches a destroyed one. Each call books a single tick; the repetition comes from Tick
    // calling back here.
    std::weak_ptr<Buff> self = weak_from_this();
    timer->TimeOut(args->updateInterval, [self] {
        if (std::shared_ptr<Buff> b = self.lock()) b->Tick();
    });
}

// ---- shared steps ----

void Buff::StopUnit() {
    // Halts walking and pauses the clip where it stands. The start actions of Stun and Frozen call
    // this only when their own counter leaves 0. An agent that is disabled or off the nav mesh is
    // left alone.
    Unit* u = unit.Get();
    if (!u) return;
    if (auto* agent = u->GetComponent<engine::NavMeshAgent>();
        agent && agent->isActiveAndEnabled() && agent->isOnNavMesh())
        agent->SetIsStopped(true);
    if (auto* player = u->GetComponentInChildren<engine::ClipPlayer>(true)) player->Pause();
}

void Buff::ResumeUnit(bool thawed) {
    Unit* u = unit.Get();
    BuffMgr* m = mgr.Get();
    if (!u || !m) return;
    if (auto* agent = u->GetComponent<engine::NavMeshAgent>();
        agent && u->gameObject()->activeSelf() && agent->isActiveAndEnabled() && agent->isOnNavMesh())
        agent->SetIsStopped(false);
    (void)thawed;
    // The calling end action has already lowered its own counter, so both must read 0 here. If a
    // stun ends while frozen is still 1, the clip stays paused until the freeze ends too.
    if (m->stun <= 0 && m->frozen <= 0)
        if (auto* player = u->GetComponentInChildren<engine::ClipPlayer>(true)) player->Resume();
}

namespace {
void StopFiring(Unit& u) {
    // Weapon references may have gone null, and a weapon that is not firing gets no StopFire call.
    for (const auto& ref : u.weapons)
        if (Weapon* w = ref.Get(); w && w->isFiring) w->StopFire();
}

// These units are also animated through an Animation component, which pausing the ClipPlayer does
// not cover, so Frozen switches that component off and on separately.
void SetFriend3Animation(Unit& u, bool on) {
    if (!IsFriend3(u)) return;
    if (auto* a = u.GetComponentInChildren<engine::Animation>(true)) a->SetEnabled(on);
}
}  // namespace

// Scales the heal by the healRate of the unit's team: a value of 50 with a healRate of 0.2 gives
// 50 * 1.2 = 60. With no agent, or no entry for the team, the plain value is used.
void Buff::HealTick() {
    Unit* u = unit.Get();
    Health* health = u ? u->GetComponent<Health>() : nullptr;
    const float value = args->value;
    float v = value;
    if (u)
        if (const BattleAgent* agent = BattleAgent::Instance())
            if (auto it = agent->battleInfos.find(u->unitTeam); it != agent->battleInfos.end() && it->second)
                v = value * (it->second->healRate + 1);
    if (!health) return;
    float gained = 0;
    health->ChangeHealth(v, gained);
    // No number appears when nothing was gained, or when value1 is above 0, which table requests
    // set for heals relative to maximum health. The text is made from v, not from the amount
    // gained.
    if (!(gained > 0) || args->value1 > 0 || !BuffMgr::NumbersShown()) return;
    // Used below without a null test, because NumbersShown returns true only when the agent
    // exists.
    const BattleAgent* agent = BattleAgent::Instance();
    const std::string text = Util::WholeText(v);
    EzPool::TrySpawnUI("healthnum", u->transform()->position(),
                       agent->uiPool.Get() ? agent->uiPool->transform() : nullptr,
                       [text](engine::GameObject* go) {
                           if (!go) return;
                           if (auto* label = go->GetComponentInChildren<engine::RichText>(true))
                               label->SetText(text);
                       });
}

// ChangeHealth takes a signed amount, so a value of 12 is passed as -12 while the floating number
// shows 12. The position is read and the number shown before RemoveKilled, which must come last
// because it can take the unit out of play.
void Buff::BurnTick() {
    Unit* u = unit.Get();
    if (BuffMgr* m = mgr.Get())
        if (UnitView* view = m->unitView.Get()) view->ShowBurning();
    if (!u) return;
    Health* health = u->GetComponent<Health>();
    if (!health) return;
    float change = 0;
    const bool dead = health->ChangeHealth(-args->value, change);
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->ShowNum(args->value, u->transform()->position(), false, false, true);
    // A unit the burning took to 0 leaves the battle like one a hit killed; left at 0 it would block the
    // win test until some other hit came.
    if (dead) RemoveKilled(*u);
}

// ---- actions by type ----

void Buff::Bind() {
    // The lambdas capture this and live inside the buff itself, so they cannot outlast it. They
    // look up the unit, attributes and manager through references on each run, because any of
    // these may be gone by the time a buff ends. A type without a given action leaves it empty,
    // and an empty OnTimer is what marks a buff as not ticking.
    OnCreate = OnEnd = OnTimer = nullptr;
    if (!args) return;
    BuffArgs& a = *args;
    switch (a.type) {
        case BuffType::AddDamagePercent:
            OnCreate = [this] {
                // A flat addition that the end action subtracts again, so several buffs of this
                // type stack and can end in any order.
                if (Attr* at = attr.Get()) at->attack += args->value;
                if (BuffMgr* m = mgr.Get()) SetActive(m->attackGo, true);
            };
            OnEnd = [this] {
                if (Attr* at = attr.Get()) at->attack -= args->value;
                // HasBuff no longer sees this buff, since EndBuff unlists it first. The effect
                // therefore stays on while another buff of the type runs and goes off with the
                // last.
                if (BuffMgr* m = mgr.Get(); m && !m->HasBuff(BuffType::AddDamagePercent))
                    SetActive(m->attackGo, false);
            };
            break;
        case BuffType::Stun:
            OnCreate = [this] {
                BuffMgr* m = mgr.Get();
                // Only the step from 0 to 1 stops the unit; a second stun merely counts up to 2.
                // The manager's counter must rise even then, because each end action lowers it
                // once.
                if (!m || m->stun++ != 0) return;
                StopUnit();
                if (Unit* u = unit.Get()) StopFiring(*u);
                SetActive(m->dizzyGo, true);
            };
            OnEnd = [this] {
                BuffMgr* m = mgr.Get();
                // With two stuns running, the first end takes 2 to 1 and returns here; the second
                // takes 1 to 0 and releases the unit.
                if (!m || m->stun-- != 1) return;
                ResumeUnit(false);
                SetActive(m->dizzyGo, false);
            };
            break;
        case BuffType::Blackhole:
            OnCreate = [this] {
                // For a request that is not an aura, AddBuff ends older black holes before this
                // runs. In the other order, the old buff's end action would clear the source just
                // set.
                if (BuffMgr* m = mgr.Get()) m->blackholeSource = caster;
            };
            OnEnd = [this] {
                if (BuffMgr* m = mgr.Get()) m->blackholeSource = nullptr;
            };
            break;
        case BuffType::AttackSpeed:
            OnCreate = [this] {
                if (Attr* at = attr.Get()) at->speed += args->value;
            };
            OnEnd = [this] {
                if (Attr* at = attr.Get()) at->speed -= args->value;
            };
            break;
        case BuffType::Vulnerable:
            OnCreate = [this] {
                if (Attr* at = attr.Get()) at->vulnerable += args->value;
            };
            OnEnd = [this] {
                if (Attr* at = attr.Get()) at->vulnerable -= args->value;
            };
            break;
        case BuffType::Shield:
            OnCreate = [this] {
                // The component must exist before the first tick, which follows the start at once
                // and adds to it. There is no end action, so shield that the ticks added is not
                // taken away here.
                if (Unit* u = unit.Get()) u->gameObject()->GetOrAddComponent<Shield>();
            };
            OnTimer = [this] {
                if (Unit* u = unit.Get())
                    if (auto* s = u->GetComponent<Shield>()) s->AddShield(args->value);
            };
            break;
        case BuffType::Heal:
            OnCreate = [this] {
                if (BuffMgr* m = mgr.Get()) SetActive(m->healGo, true);
            };
            OnEnd = [this] {
                // Several heals may overlap, so the effect is hidden only when no other is listed.
                if (BuffMgr* m = mgr.Get(); m && !m->HasBuff(BuffType::Heal)) SetActive(m->healGo, false);
            };
            OnTimer = [this] { HealTick(); };
            break;
        case BuffType::Hide:
            OnCreate = [this] {
                // The tag is a plain flag without a count. AddBuff therefore ends an earlier
                // non-aura Hide before this start, or that buff's end would strip the tag from the
                // new one.
                if (Unit* u = unit.Get()) Util::SetTag(u->unitTag, UnitTag::Invisible);
            };
            OnEnd = [this] {
                if (Unit* u = unit.Get()) Util::UnsetTag(u->unitTag, UnitTag::Invisible);
            };
            break;
        case BuffType::AttackGrow:
            OnTimer = [this] {
                // Growth compounds: damage 10 with value1 2 and value 5 becomes 25, then 55. With
                // value1 left at its default of 0, damage would simply become value. No end action
                // takes the growth back.
                if (Attr* at = attr.Get()) at->damage = at->damage * args->value1 + args->value;
            };
            break;
        case BuffType::Hero7Hide:
            OnCreate = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                // Besides the tag, this swaps two models that are direct children of the unit, and
                // the end action swaps them back. A missing child is skipped.
                Util::SetTag(u->unitTag, UnitTag::Invisible);
                SetActive(DirectChild(u->gameObject(), "hero7"), false);
                SetActive(DirectChild(u->gameObject(), "hero7invisible"), true);
            };
            OnEnd = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                Util::UnsetTag(u->unitTag, UnitTag::Invisible);
                SetActive(DirectChild(u->gameObject(), "hero7"), true);
                SetActive(DirectChild(u->gameObject(), "hero7invisible"), false);
            };
            break;
        case BuffType::Invincible:
            OnCreate = [this] {
                // While this tag is set, AddBuff refuses Stun and Blackhole on the unit; Frozen is
                // still accepted.
                if (Unit* u = unit.Get()) Util::SetTag(u->unitTag, UnitTag::Invincible);
            };
            OnEnd = [this] {
                if (Unit* u = unit.Get()) Util::UnsetTag(u->unitTag, UnitTag::Invincible);
            };
            break;
        case BuffType::CritRate:
            OnCreate = [this] {
                if (Attr* at = attr.Get()) at->critRate += args->value;
            };
            OnEnd = [this] {
                if (Attr* at = attr.Get()) at->critRate -= args->value;
            };
            break;
        case BuffType::HitBack1:
        case BuffType::HitBack2:
            OnCreate = [this] {
                if (BuffMgr* m = mgr.Get()) {
                    // AddBuff reads this state to rank knock-backs: 1 blocks another HitBack1, 2
                    // blocks both kinds. The push vector is copied alongside and is not cleared at
                    // the end, so it means something only while the state is not 0.
                    m->hitBackState = type() == BuffType::HitBack1 ? 1 : 2;
                    m->hitBackForward = args->valueVector;
                }
            };
            OnEnd = [this] {
                if (BuffMgr* m = mgr.Get()) m->hitBackState = 0;
            };
            break;
        case BuffType::DownMoveSpeed:
            OnCreate = [this] {
                // ChgSpeed takes a signed change, so a slow of 2 passes -2 here and +2 at the end.
                // AddBuff removes the strongest listed slow before admitting one at least as
                // strong, which keeps slows from adding up.
                if (Attr* at = attr.Get()) at->ChgSpeed(-args->value);
            };
            OnEnd = [this] {
                if (Attr* at = attr.Get()) at->ChgSpeed(args->value);
            };
            break;
        case BuffType::Poison:
            OnCreate = [this] {
                // The buff deals no damage itself: the manager sums the values of the listed
                // poisons in PoisonTick. The returned id is kept because the caster may be gone
                // when the count has to be given back.
                BuffMgr* m = mgr.Get();
                if (!m) return;
                towerCfgId = m->AddPoisonTag(caster.Get());
                SetActive(m->posionGo, true);
            };
            OnEnd = [this] {
                BuffMgr* m = mgr.Get();
                if (!m) return;
                m->RemovePoisonTagById(towerCfgId);
                if (!m->HasBuff(BuffType::Poison)) SetActive(m->posionGo, false);
            };
            break;
        case BuffType::ChgBig:
            OnCreate = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                // Raises the maximum first and then fills health up to it: 100 with a value of 50
                // gives 150 of 150. The end action lowers the maximum by the same 50.
                if (auto* h = u->GetComponent<Health>()) {
                    h->SetMaxHealth(h->maxHealth + args->value);
                    h->health = h->maxHealth;
                }
                engine::Transform* t = u->transform();
                const float d = args->value1;
                // The scale is added on each axis, not multiplied, so a value1 of 0.5 takes 1 to
                // 1.5 and subtracting it restores 1 even if other size buffs came or went.
                t->SetLocalScale(t->localScale() + engine::Vector3{d, d, d});
            };
            OnEnd = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                if (auto* h = u->GetComponent<Health>()) h->SetMaxHealth(h->maxHealth - args->value);
                engine::Transform* t = u->transform();
                const float d = args->value1;
                t->SetLocalScale(t->localScale() - engine::Vector3{d, d, d});
            };
            break;
        case BuffType::AddMoveSpeed:
            OnCreate = [this] {
                if (Attr* at = attr.Get()) at->ChgSpeed(args->value);
            };
            OnEnd = [this] {
                if (Attr* at = attr.Get()) at->ChgSpeed(-args->value);
            };
            break;
        case BuffType::Frozen:
            OnCreate = [this] {
                BuffMgr* m = mgr.Get();
                // Works like Stun but on its own counter, so a freeze and a stun can overlap and
                // ResumeUnit can tell whether the other one still holds the clip.
                if (!m || m->frozen++ != 0) return;
                StopUnit();
                if (Unit* u = unit.Get()) {
                    SetFriend3Animation(*u, false);
                    StopFiring(*u);
                }
                if (FrozenBuffShow* show = m->frozenShow.Get()) show->SetFrozenState(true);
            };
            OnEnd = [this] {
                BuffMgr* m = mgr.Get();
                if (!m || m->frozen-- != 1) return;
                ResumeUnit(true);
                if (FrozenBuffShow* show = m->frozenShow.Get()) show->SetFrozenState(false);
                if (Unit* u = unit.Get()) SetFriend3Animation(*u, true);
            };
            break;
        case BuffType::Burning:
            OnCreate = [this] {
                // Runs before the first burn tick and counts the fire for the caster's tower
                // configuration, which makes AddBuff refuse a second Burning from that
                // configuration while this one lasts.
                if (BuffMgr* m = mgr.Get()) towerCfgId = m->AddBurnTag(caster.Get());
            };
            OnEnd = [this] {
                if (BuffMgr* m = mgr.Get()) m->RemoveBurnTagById(towerCfgId);
            };
            OnTimer = [this] { BurnTick(); };
            break;
        case BuffType::Anger:
            OnCreate = [this] {
                // Uses fixed amounts and ignores the request's values: attack speed rises by 1 and
                // the agent's speed by kAngerAgentSpeed, so 6 becomes 14. The end action subtracts
                // the same constants.
                Unit* u = unit.Get();
                if (!u) return;
                SetActive(Util::FindObject(u->gameObject(), "fury"), true);
                if (Attr* at = attr.Get()) at->speed += 1;
                if (auto* agent = u->GetComponent<engine::NavMeshAgent>())
                    agent->SetSpeed(agent->speed() + kAngerAgentSpeed);
                if (UnitView* view = unitView.Get()) view->Mushroom(true, true);
            };
            OnEnd = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                SetActive(Util::FindObject(u->gameObject(), "fury"), false);
                if (Attr* at = attr.Get()) at->speed -= 1;
                // A speed change made meanwhile (a slow that ended) must not drive the agent backwards.
                if (auto* agent = u->GetComponent<engine::NavMeshAgent>())
                    agent->SetSpeed(std::max(0.f, agent->speed() - kAngerAgentSpeed));
                if (UnitView* view = unitView.Get()) view->Mushroom(false, true);
            };
            break;
        case BuffType::Hero8Shield:
            OnCreate = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                // The child object and the tag change together at both ends, and AddBuff ends an
                // older non-aura buff of this type first, so its end cannot undo this start.
                SetActive(Util::FindObject(u->gameObject(), "shield"), true);
                Util::SetTag(u->unitTag, UnitTag::Hero8Shield);
            };
            OnEnd = [this] {
                Unit* u = unit.Get();
                if (!u) return;
                SetActive(Util::FindObject(u->gameObject(), "shield"), false);
                Util::UnsetTag(u->unitTag, UnitTag::Hero8Shield);
            };
            break;
        case BuffType::GuangMingBiHu:
            break;  // the damage resolution reads the buff itself
        case BuffType::XinLingQiShi: {
            // Finds the first weapon afresh on each call, as the list may be empty or the weapon
            // gone. The start and end actions each capture a copy, because this local helper no
            // longer exists once Bind returns.
            auto firstWeaponAttr = [this]() -> WeaponAttr* {
                Unit* u = unit.Get();
                if (!u || u->weapons.empty()) return nullptr;
                Weapon* w = u->weapons.front().Get();
                return w ? w->weaponAttr.Get() : nullptr;
            };
            OnCreate = [this, firstWeaponAttr] {
                Unit* u = unit.Get();
                if (!u) return;
                SetActive(Util::FindObject(u->gameObject(), "inspire"), true);
                if (Attr* at = attr.Get()) at->damage += args->value;
                if (WeaponAttr* wa = firstWeaponAttr()) wa->range += args->value1;
            };
            OnEnd = [this, firstWeaponAttr] {
                Unit* u = unit.Get();
                if (!u) return;
                SetActive(Util::FindObject(u->gameObject(), "inspire"), false);
                if (Attr* at = attr.Get()) at->damage -= args->value;
                if (WeaponAttr* wa = firstWeaponAttr()) wa->range -= args->value1;
            };
            break;
        }
        default:
            break;  // a number outside the enumeration: a buff without actions
    }
}

}  // namespace Battle
