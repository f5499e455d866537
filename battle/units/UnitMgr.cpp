/*
 * Keeps the two sides of a battle as lists of unit references and answers who is on them, who can
 * be targeted and whether a side has lost. Register gives a unit a fresh handle, side, layers and
 * weapon masks before listing it; the removal methods unlist it and mark the handle dead before
 * running steps that may call back. Target queries by range share Scan, while Update polls the win
 * and loss rules whenever their flags are armed. Walks that can change a list go over a copy, and
 * totalTaunt has to follow the friends list because it bounds the taunt draw.
 */
#include "battle/units/UnitMgr.h"

#include <algorithm>
#include <limits>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/shields/ForceField.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "battle/visuals/Dead.h"
#include "battle/visuals/TowerDead.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/Formation.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/IBulletWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/BlockStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

// The cached component is asked first; the object is searched only when that reference is dead or
// unset, and a unit without attributes counts as taunt 0.
int TauntOf(const Unit* u) {
    const Attr* a = u->cachedAttr.Get();
    if (!a) a = u->GetComponent<Attr>();
    return a ? a->taunt : 0;
}

void SetColliderEnabled(engine::GameObject* go, bool on) {
    if (auto* c = go->GetComponent<engine::Collider>()) c->SetEnabled(on);
}

// What returns to the pool when a tower is cleared: its ruin root, else the object itself.
engine::GameObject* RuinOrSelf(engine::GameObject* go) {
    if (const TowerDead* td = go->GetComponent<TowerDead>())
        if (engine::GameObject* root = td->root.Get()) return root;
    return go;
}

// Compares by identity, so another handle of the same unit is not excluded; a null list excludes
// nothing.
bool Holds(const UnitMgr::HandleList* list, const UnitId* id) {
    if (!list) return false;
    for (const auto& h : *list)
        if (h.get() == id) return true;
    return false;
}

std::shared_ptr<BuffArgs> Request(BuffType type, float duration, float value) {
    auto a = std::make_shared<BuffArgs>();
    a->type = type;
    a->duration = duration;
    a->value = value;
    return a;
}

// The scan of FindUnit and FindUnits: the candidates of one side from a random start, in order, that pass
// the tag, exclusion and range tests. `visit` answers true to end the scan.
template <class Visit>
void Scan(const std::vector<engine::Ref<Unit>>& list, UnitTag unitTag, UnitTag excludeTag, float range,
          engine::Vector3 center, const UnitMgr::HandleList* exclude, int start, Visit&& visit) {
    const int n = static_cast<int>(list.size());
    // Invisible units are passed over whatever the caller excludes.
    const UnitTag skip = excludeTag | UnitTag::Invisible;
    const float range2 = range * range;
    for (int i = 0; i < n; ++i) {
        // The index wraps: with four entries and start 2 the visits go 2, 3, 0, 1.
        Unit* u = list[static_cast<size_t>((start + i) % n)].Get();
        // UnitId::IsDead for a live unit's own handle, without resolving the unit a second time.
        const UnitId* id = u ? u->unitId.get() : nullptr;
        // Skips an entry that is gone, has no handle, has a handle marked dead or has one that
        // names another unit.
        if (!id || id->isDead || id->unit.Id() != u->Id()) continue;
        if (Util::HasTag(u->unitTag, skip) || !Util::HasTag(u->unitTag, unitTag)) continue;
        if (Holds(exclude, id)) continue;
        // Distance is measured on the ground plane: x 3 and z 4 away give d 25, which range 5
        // still includes, however high the unit flies.
        const engine::Vector3 p = u->transform()->position();
        const float dx = p.x - center.x;
        const float dz = p.z - center.z;
        const float d = dx * dx + dz * dz;
        if (!(d <= range2)) continue;  // a NaN range or position finds nothing rather than everything
        if (visit(u, d)) return;
    }
}

}  // namespace

void UnitMgr::Awake() {
    BattleService::Awake();
    enemyLayer = engine::LayerMask::NameToLayer("Enemy");
    friendLayer = engine::LayerMask::NameToLayer("Friend");
    if (enemyLayer < 0 || friendLayer < 0)
        BattleLog::Error("UnitMgr: the physics layers \"Enemy\" and \"Friend\" must both exist");
    // A missing layer gives mask 0, so it adds and clears no bits in Register.
    enemyMask = enemyLayer >= 0 ? 1 << enemyLayer : 0;
    friendMask = friendLayer >= 0 ? 1 << friendLayer : 0;
}

void UnitMgr::Start() {
    FindSiblings();
}

void UnitMgr::FindSiblings() {
    battleAgent = GetComponent<BattleAgent>();
    spawner = GetComponent<Spawner>();
}

void UnitMgr::Update() {
    // The win is tested first: outside endless mode it also clears checkGameLose, so with both
    // checks armed and both sides beaten in one frame only the win is told.
    CheckGameWin();
    CheckGameLose();
}

// ---- registration ----

bool UnitMgr::IsListed(const std::vector<engine::Ref<Unit>>& list, const Unit* unit) {
    const engine::Ref<Unit> ref(unit);
    return std::find(list.begin(), list.end(), ref) != list.end();
}

void UnitMgr::AddEnemy(Unit* unit) {
    Register(unit, UnitTeam::Enemy);
}

void UnitMgr::AddEnemy(engine::GameObject* go) {
    Register(go ? go->GetComponent<Unit>() : nullptr, UnitTeam::Enemy);
}

void UnitMgr::AddFriend(Unit* unit) {
    Register(unit, UnitTeam::Friend);
}

void UnitMgr::AddFriend(engine::GameObject* go) {
    Register(go ? go->GetComponent<Unit>() : nullptr, UnitTeam::Friend);
}

void UnitMgr::PrepareToJoin(engine::GameObject& go) {
    // StunAndVulnerableAllEnemies and MegaMonster2 skip a unit that has no BuffMgr, so its
    // presence is ensured at joining.
    go.GetOrAddComponent<BuffMgr>();
}

// Both sides join through here. The unit enters the list last, so no query can return it until its
// fields, masks and layers are set.
void UnitMgr::Register(Unit* unit, UnitTeam team) {
    const bool enemy = team == UnitTeam::Enemy;
    const char* op = enemy ? "UnitMgr.AddEnemy" : "UnitMgr.AddFriend";
    if (!unit) {
        BattleLog::Error(std::string(op) + ": no unit given");
        return;
    }
    std::vector<engine::Ref<Unit>>& list = enemy ? enemies : friends;
    if (IsListed(list, unit)) {
        // A second entry would outlive the unit's removal and keep its side from ever reading empty.
        BattleLog::Warn(std::string(op) + ": " + Vorlin::EngineExtension::GetFullPath(unit) +
                        " is already listed");
        return;
    }
    // Summoned units join every few seconds: their handles come from a free list. A handle outlives its
    // unit's life while anything still aims at it, so the list keeps room for as many again as are listed.
    const size_t listed = enemies.size() + friends.size() + 1;
    // With 9 units listed, the count here is 10 and room below 20 grows to 40; the next growth
    // comes when the count reaches 21.
    if (m_handleRoom < 2 * listed) {
        m_handleRoom = 4 * listed;
        engine::ReservePooledShared<UnitId>(m_handleRoom, nullptr);
    }
    // Replacing the handle turns earlier ones of a pooled unit dead, because IsDead compares with
    // the current handle.
    unit->SetUnitId(engine::MakePooledShared<UnitId>(unit, ++uid));
    unit->unitTeam = team;
    PrepareToJoin(*unit->gameObject());
    // Only friends count, since FindUnit spends a taunt budget on that side alone.
    if (!enemy) totalTaunt += TauntOf(unit);
    const int own = enemy ? enemyMask : friendMask;
    const int other = enemy ? friendMask : enemyMask;
    for (const auto& ref : unit->weapons) {
        Weapon* w = ref.Get();
        if (!w) continue;
        w->targetTeam = enemy ? UnitTeam::Friend : UnitTeam::Enemy;
        // Adds the opposing layer and clears the unit's own, keeping other bits. Were Enemy layer
        // 8 and Friend layer 9, an enemy weapon's mask 256 would become (256 | 512) & ~256 = 512.
        if (auto* bullets = dynamic_cast<IBulletWeapon*>(w))
            bullets->SetBulletLayerMask((bullets->BulletLayerMask() | other) & ~own);
    }
    if (const int layer = enemy ? enemyLayer : friendLayer; layer >= 0)
        Util::SetChildrenLayer(unit->gameObject(), layer);
    // RemoveEnemy switches the collider off, so a pooled object has to get it back here.
    SetColliderEnabled(unit->gameObject(), true);
    list.emplace_back(unit);
}

// ---- removal ----

void UnitMgr::RemoveEnemy(engine::GameObject* go, bool dispatchDead) {
    Unit* unit = go ? go->GetComponent<Unit>() : nullptr;
    // A unit that is not listed is ignored, so a repeated removal pays no second gold and sends no
    // second death notice.
    if (!unit || !IsListed(enemies, unit)) return;
    const engine::Ref<engine::GameObject> obj(go);
    const engine::Ref<Unit> unitRef(unit);
    // Unlisting and marking dead come before the gold, ship and death steps, so code they call no
    // longer finds the unit as a target, and a nested removal stops at the check above.
    std::erase(enemies, unitRef);
    unit->GetUnitId()->SetIsDead(true);
    SetColliderEnabled(go, false);
    BattleAgent* agent = BattleAgent::Instance();
    if (const DropItem* drop = go->GetComponent<DropItem>(); drop && drop->gold > 0 && agent)
        agent->DispatchAddGold(drop->gold);
    // Every step below may run handlers that destroy the object: each re-reads it.
    if (obj.IsNull()) return;
    if (UnitShip* ship = go->GetComponent<UnitShip>()) ship->DespawnAllMember();
    if (obj.IsNull()) return;
    if (Dead* dead = go->GetComponent<Dead>())
        dead->DoDead();
    else
        EzPool::TryDespawn(go, nullptr);
    if (obj.IsNull()) return;
    const Attr* attr = go->GetComponent<Attr>();
    // Copied, because spawning the effect may destroy the object that owns the strings.
    const std::string die = attr ? attr->die : std::string();
    const std::string dieSound = attr ? attr->dieSound : std::string();
    const engine::Vector3 position = go->transform()->position();
    if (!die.empty()) EzPool::TrySpawn(die, position, go->transform()->rotation(), nullptr, false);
    if (!dieSound.empty())
        if (BattleAgent* a = BattleAgent::Instance()) a->TryPlaySound(dieSound, position);
    // The notice follows the despawn, so the unit is resolved again; DispatchDead also takes it
    // out of its formation, which this method does not do when dispatchDead is false.
    if (Unit* u = unitRef.Get(); u && dispatchDead) u->DispatchDead();
    if (obj.IsNull()) return;
    if (BaseBehaviour* behaviour = go->GetComponent<BaseBehaviour>()) behaviour->DisableBehavior();
}

void UnitMgr::RemoveFriend(engine::GameObject* go, bool playDead) {
    Unit* unit = go ? go->GetComponent<Unit>() : nullptr;
    if (!unit || !IsListed(friends, unit)) return;
    const engine::Ref<engine::GameObject> obj(go);
    const engine::Ref<Unit> unitRef(unit);
    std::erase(friends, unitRef);
    unit->GetUnitId()->SetIsDead(true);
    // Register added the friend's taunt; without this the draw in FindUnit would keep room for a
    // unit that is gone.
    if (const Attr* attr = go->GetComponent<Attr>()) totalTaunt -= attr->taunt;
    if (playDead) {
        if (BaseBehaviour* behaviour = go->GetComponent<BaseBehaviour>()) behaviour->DisableBehavior();
        if (Dead* dead = go->GetComponent<Dead>())
            dead->DoDead();
        else
            EzPool::TryDespawn(go, nullptr);
        if (obj.IsNull()) return;
        const Attr* attr = go->GetComponent<Attr>();
        if (attr && !attr->die.empty())
            EzPool::TrySpawn(attr->die, go->transform()->position(), nullptr, false);
    } else {
        // Without a death scene a cleared tower's ruin goes back in its place, if it has one.
        EzPool::TryDespawn(RuinOrSelf(go), nullptr);
    }
    if (Unit* u = unitRef.Get()) u->DispatchDead();
}

// ---- clearing a side ----

void UnitMgr::KillAllEnemies() {
    // Returning objects runs their disable steps, which may register or remove units: the walk is over a
    // copy, and only the units walked leave the list.
    const std::vector<engine::Ref<Unit>> walked = enemies;
    for (auto it = walked.rbegin(); it != walked.rend(); ++it) {
        Unit* u = it->Get();
        if (!u || !u->unitId || u->unitId->IsDead()) continue;
        // The formation link is dropped without telling the formation, since the active formations
        // under the pool are themselves returned further down.
        u->ResetAllWhenDisposeAllEnemy();
        u->unitId->SetIsDead(true);
        EzPool::TryDespawn(RuinOrSelf(u->gameObject()), nullptr);
    }
    std::erase_if(enemies, [&walked](const engine::Ref<Unit>& r) {
        return std::find(walked.begin(), walked.end(), r) != walked.end();
    });
    if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchDespawnAllUnits();
    // Disarmed because the list was emptied by this call; left set, the next Update could read
    // that as a won battle.
    checkGameWin = false;
    if (BattleModes::Current() != BattleMode::EndLessBattle) checkGameLose = false;
    if (EzPool* pool = EzPool::Instance()) {
        std::vector<Formation*> found;
        pool->gameObject()->GetComponentsInChildren<Formation>(found, false);
        // Held as references because despawning one formation may destroy or deactivate another,
        // which the loop then passes over.
        const std::vector<engine::Ref<Formation>> formations(found.begin(), found.end());
        for (const auto& ref : formations)
            if (Formation* f = ref.Get(); f && f->gameObject()->activeInHierarchy())
                EzPool::TryDespawn(f->gameObject(), nullptr);
    }
}

void UnitMgr::KillAllFriends() {
    const std::vector<engine::Ref<Unit>> walked = friends;
    for (auto it = walked.rbegin(); it != walked.rend(); ++it) {
        Unit* u = it->Get();
        if (!u || !u->unitId || u->unitId->IsDead()) continue;
        u->unitId->SetIsDead(true);
        EzPool::TryDespawn(RuinOrSelf(u->gameObject()), nullptr);
    }
    std::erase_if(friends, [&walked](const engine::Ref<Unit>& r) {
        return std::find(walked.begin(), walked.end(), r) != walked.end();
    });
    totalTaunt = 0;
    // Moved out first, so towers added to deadTowers by a despawn do not disturb the loop; clear()
    // gives the moved-from vector a defined state.
    const std::vector<engine::Ref<engine::GameObject>> ruins = std::move(deadTowers);
    deadTowers.clear();
    for (const auto& ref : ruins)
        if (engine::GameObject* ruin = ref.Get()) EzPool::TryDespawn(ruin, nullptr);
    if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchDespawnAllUnits();
}

// ---- target queries ----

UnitMgr::Handle UnitMgr::FindUnit(UnitTeam team, UnitTag unitTag, UnitTag excludeTag, TargetRule rule,
                                  float range, engine::Vector3 center, const HandleList* exclude) const {
    const std::vector<engine::Ref<Unit>>& list = team == UnitTeam::Enemy ? enemies : friends;
    const int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    // A random start spreads the choice, as several rules settle on the first fitting unit they
    // meet.
    const int start = engine::Random::Range(0, n);
    int budget = 0;
    const bool friendSide = team == UnitTeam::Friend;
    // The budget is drawn over the taunt of all friends; the guard avoids overflowing int at the +
    // 1.
    if (friendSide)
        budget = engine::Random::Range(
            0, totalTaunt < std::numeric_limits<int>::max() ? totalTaunt + 1 : totalTaunt);
    Unit* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    Unit* found = nullptr;
    Scan(list, unitTag, excludeTag, range, center, exclude, start, [&](Unit* u, float d) {
        switch (rule) {
            case TargetRule::None:
                // Weighted choice: each friend whose taunt is below the budget uses up its share
                // and is passed. With budget 2 and taunts 1 then 3, the first leaves 1 and the
                // second is taken. Friends out of range are in totalTaunt as well, so the budget
                // can outlast the candidates and the answer is then null.
                if (friendSide) {
                    const int taunt = TauntOf(u);
                    if (taunt < budget) {
                        budget -= taunt;
                        return false;
                    }
                }
                found = u;
                return true;
            case TargetRule::Nearest:
                // Strictly less, so of two equally near units the first one scanned stays.
                if (d < bestD) {
                    best = u;
                    bestD = d;
                }
                return false;
            // This rule and the three below remember the last candidate seen as a fallback and
            // stop at the first one that fits. For AirFirst, a land unit followed by an air unit
            // gives the air unit; with no air unit the last candidate scanned is answered.
            case TargetRule::AirFirst:
                best = u;
                if (Util::HasTag(u->unitTag, UnitTag::Air)) found = u;
                return found != nullptr;
            case TargetRule::AirLast:
                best = u;
                if (!Util::HasTag(u->unitTag, UnitTag::Air)) found = u;
                return found != nullptr;
            case TargetRule::MachineFirst:
                best = u;
                if (Util::HasTag(u->unitTag, UnitTag::Machine)) found = u;
                return found != nullptr;
            case TargetRule::CorpsFirst:
                best = u;
                if (Util::HasTag(u->unitTag, UnitTag::Corps)) found = u;
                return found != nullptr;
        }
        return false;  // any other rule passes every candidate over
    });
    Unit* result = found ? found : best;
    return result ? result->unitId : nullptr;
}

UnitMgr::Handle UnitMgr::FindUnit(UnitTeam team, UnitTag unitTag, TargetRule rule, float range,
                                  engine::Vector3 center, const HandleList* exclude) const {
    return FindUnit(team, unitTag, UnitTag::None, rule, range, center, exclude);
}

// Every candidate in range is answered in scan order from a random start; the rule has no
// influence. The out list is cleared and refilled while exclude is read, so the two must be
// different lists.
void UnitMgr::FindUnits(HandleList& out, UnitTeam team, UnitTag unitTag, UnitTag excludeTag,
                        TargetRule /*rule*/, float range, engine::Vector3 center,
                        const HandleList* exclude) const {
    out.clear();
    const std::vector<engine::Ref<Unit>>& list = team == UnitTeam::Enemy ? enemies : friends;
    if (list.empty()) return;
    const int start = engine::Random::Range(0, static_cast<int>(list.size()));
    Scan(list, unitTag, excludeTag, range, center, exclude, start, [&out](Unit* u, float) {
        out.push_back(u->unitId);
        return false;
    });
}

void UnitMgr::FindUnits(HandleList& out, UnitTeam team, UnitTag unitTag, float range, engine::Vector3 center,
                        const HandleList* exclude) const {
    FindUnits(out, team, unitTag, UnitTag::None, TargetRule::None, range, center, exclude);
}

UnitMgr::HandleList UnitMgr::FindUnits(UnitTeam team, UnitTag unitTag, UnitTag excludeTag, TargetRule rule,
                                       float range, engine::Vector3 center, const HandleList* exclude) const {
    HandleList out;
    FindUnits(out, team, unitTag, excludeTag, rule, range, center, exclude);
    return out;
}

UnitMgr::HandleList UnitMgr::FindUnits(UnitTeam team, UnitTag unitTag, float range, engine::Vector3 center,
                                       const HandleList* exclude) const {
    return FindUnits(team, unitTag, UnitTag::None, TargetRule::None, range, center, exclude);
}

UnitMgr::HandleList UnitMgr::FindLowHealthUnit(UnitTeam unitTeam, int count, bool isRate,
                                               UnitTag excludeTag) const {
    HandleList out;
    FindLowHealthUnit(out, unitTeam, count, isRate, excludeTag);
    return out;
}

// Keeps up to count units with the greatest loss of health in one pass, in no sorted order. With
// count 2 and losses 10, 40, 30, 20 the slots fill with 10 and 40, 30 replaces 10, and 20 changes
// nothing. Unwounded units are taken too while slots are free.
void UnitMgr::FindLowHealthUnit(HandleList& out, UnitTeam unitTeam, int count, bool isRate,
                                UnitTag excludeTag) const {
    out.clear();
    if (count < 1) return;
    const std::vector<engine::Ref<Unit>>& list = unitTeam == UnitTeam::Enemy ? enemies : friends;
    engine::ScratchList<double> borrowed;
    std::vector<double>& losses = borrowed.items();
    int least = -1;  // the selected member with the least loss, kept until it is replaced
    for (const auto& ref : list) {
        Unit* u = ref.Get();
        if (!u || Util::HasTag(u->unitTag, excludeTag)) continue;
        const Health* h = u->GetComponent<Health>();
        if (!h) continue;
        // As a rate, 50 lost of 100 (0.5) outranks 200 lost of 1000 (0.2); as plain loss the
        // second outranks the first.
        double loss = h->maxHealth - h->health;
        // A share of a maximum of 0 would be NaN and never compare: such a unit counts as unwounded.
        if (isRate) loss = h->maxHealth > 0 ? loss / h->maxHealth : 0;
        if (static_cast<int>(out.size()) < count) {
            out.push_back(u->GetUnitId());
            losses.push_back(loss);
            continue;
        }
        if (least < 0) {
            least = 0;
            for (int i = 1; i < static_cast<int>(losses.size()); ++i)
                if (losses[static_cast<size_t>(i)] <= losses[static_cast<size_t>(least)]) least = i;
        }
        if (loss > losses[static_cast<size_t>(least)]) {
            out[static_cast<size_t>(least)] = u->GetUnitId();
            losses[static_cast<size_t>(least)] = loss;
            least = -1;
        }
    }
}

int UnitMgr::GetFriend2Count() {
    // Being static, the count works through the living manager and answers 0 without one. The
    // object name must match exactly, suffix included.
    const UnitMgr* mgr = Instance();
    if (!mgr) return 0;
    int n = 0;
    for (const auto& ref : mgr->friends)
        if (const Unit* u = ref.Get();
            u && u->gameObject()->GetName() == "friend_2(Clone)" && u->gameObject()->activeInHierarchy())
            ++n;
    return n;
}

// ---- mass operations ----

float UnitMgr::DamageEnemies(UnitTeam attackTeam, float damageRate) {
    // A copy, because a lethal change of health may remove units from the live list. Any
    // attackTeam other than Friend strikes the friends.
    const std::vector<engine::Ref<Unit>> list = attackTeam == UnitTeam::Friend ? enemies : friends;
    float sum = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Unit* u = it->Get();
        if (!u || Util::HasTag(u->unitTag, UnitTag::Boss)) continue;
        Health* h = u->GetComponent<Health>();
        if (!h) continue;
        // damageRate is a fraction of the maximum: 0.25 of 2000 asks for 500. The sum returned
        // takes what ChangeHealth reports in real, not the amount asked for.
        const float amount = static_cast<float>(h->maxHealth) * damageRate;
        float real = 0;
        h->ChangeHealth(-amount, real);
        if (BattleAgent* agent = BattleAgent::Instance())
            agent->ShowNum(amount, u->transform()->position(), false, false, false);
        sum += real;
    }
    return sum;
}

void UnitMgr::StunAndVulnerableAllEnemies(UnitTeam attackTeam, float duration, float vulnerable) {
    const std::vector<engine::Ref<Unit>> list = attackTeam == UnitTeam::Friend ? enemies : friends;
    for (const auto& ref : list) {
        Unit* u = ref.Get();
        if (!u) continue;
        BuffMgr* buffs = u->GetComponent<BuffMgr>();
        if (!buffs) continue;
        buffs->AddBuff(Request(BuffType::Frozen, duration, 0), nullptr, false);
        // A vulnerable of 0 or less freezes without adding the second buff.
        if (vulnerable > 0)
            buffs->AddBuff(Request(BuffType::Vulnerable, duration, vulnerable), nullptr, false);
    }
}

void UnitMgr::MegaMonster2(UnitTeam attackTeam, engine::Vector3 center, float range, float healthRate,
                           float damage, float duration) {
    const UnitTeam side = attackTeam == UnitTeam::Enemy ? UnitTeam::Friend : UnitTeam::Enemy;
    // The result is a list of shared handles apart from the sides, so units removed by a hit do
    // not disturb the loop.
    const HandleList targets = FindUnits(side, UnitTag::Land, range, center, nullptr);
    BattleAgent* agent = BattleAgent::Instance();
    float total = 0;
    for (const Handle& id : targets) {
        Unit* u = id->unit.Get();
        if (!u || !Util::HasTag(u->unitTag, UnitTag::Land)) continue;
        const Health* h = u->GetComponent<Health>();
        if (!h) continue;
        // healthRate is a percentage: 10 on a maximum of 2000 with damage 50 asks for 250, while
        // for a boss the flat 50 is asked.
        const float amount = Util::HasTag(u->unitTag, UnitTag::Boss)
                                 ? damage
                                 : static_cast<float>(h->maxHealth) * healthRate / 100 + damage;
        if (agent) agent->DamageTarget(nullptr, id, amount, false);
        total += amount;
        // The hit may have killed the unit, so the handle is tested before the stun is added.
        if (!id->IsDead())
            if (Unit* alive = id->unit.Get())
                if (BuffMgr* buffs = alive->GetComponent<BuffMgr>())
                    buffs->AddBuff(Request(BuffType::Stun, duration, 0), nullptr, false);
    }
    if (agent) agent->CountDamage(attackTeam, 100002, total);
}

void UnitMgr::UseMonsterSkill1(engine::Vector3, engine::Vector3, UnitTag) {}

float UnitMgr::SumHp(UnitTeam team, UnitTag tag, int hpType) const {
    const std::vector<engine::Ref<Unit>>& list = team == UnitTeam::Friend ? friends : enemies;
    float sum = 0;
    for (const auto& ref : list) {
        const Unit* u = ref.Get();
        if (!u || !Util::HasTag(u->unitTag, tag)) continue;
        const Health* h = u->GetComponent<Health>();
        if (!h) continue;
        // hpType 1 sums maximum health, any other value current health; a value of 0 or below adds
        // nothing.
        const float v = static_cast<float>(hpType == 1 ? h->maxHealth : h->health);
        if (v > 0) sum += v;
    }
    return sum;
}

float UnitMgr::GetTowerHp(UnitTeam team, int hpType) const {
    return SumHp(team, UnitTag::Tower, hpType);
}

float UnitMgr::GetHeroHp(UnitTeam team, int hpType) const {
    return SumHp(team, UnitTag::Hero, hpType);
}

// ---- look of the friends ----

void UnitMgr::SetUnitLine(bool status) {
    // Switching objects on or off can run their enable and disable steps, which may change
    // friends, so the walk uses a copy.
    const std::vector<engine::Ref<Unit>> list = friends;
    for (const auto& ref : list)
        if (Unit* u = ref.Get()) u->SetLineStatus(status);
}

void UnitMgr::SetUnitMaterial(bool isNormal) {
    const std::vector<engine::Ref<Unit>> list = friends;
    for (const auto& ref : list) {
        Unit* u = ref.Get();
        if (!u) continue;
        if (isNormal)
            u->SetNormalMeterial();
        else
            u->SetSpecialMeterial();
    }
}

// ---- win and loss ----

void UnitMgr::StartCheckGameWin() {
    // An empty side already counts as beaten, so the check must be armed after the enemies have
    // joined or the next Update reports a win.
    checkGameWin = true;
    checkDamage = true;
}

void UnitMgr::StartCheckGameLose() {
    checkGameLose = true;
    checkDamage = true;
}

// A reported result leaves checkDamage set; this stop clears all three flags.
void UnitMgr::StopCheck() {
    checkGameWin = false;
    checkGameLose = false;
    checkDamage = false;
}

namespace {

bool HasForceField(const Unit* u) {
    return u->GetComponent<ForceField>() != nullptr;
}

// In the player-versus-player modes a side lives while it has a hero or tower that counts for the result.
bool SettlesBattle(const Unit* u) {
    return !HasForceField(u) && Util::HasTag(u->unitTag, UnitTag::Hero | UnitTag::Tower) &&
           !u->ignoreSettlement;
}

// A listed entry whose object was destroyed without a removal is no unit: it must not keep a side alive.
template <class Pred>
bool AnyUnit(const std::vector<engine::Ref<Unit>>& list, Pred&& pred) {
    for (const auto& ref : list)
        if (const Unit* u = ref.Get(); u && pred(u)) return true;
    return false;
}

// Without an agent the result is only logged, and the callers still drop their flags, so it is
// given once.
void GameOver(bool win) {
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DispathGameOver(win);
    else
        BattleLog::Warn(win ? "UnitMgr: the battle is won but no battle agent is there to tell"
                            : "UnitMgr: the battle is lost but no battle agent is there to tell");
}

}  // namespace

void UnitMgr::CheckGameWin() {
    if (!checkGameWin) return;
    const BattleMode mode = BattleModes::Current();
    bool won;
    if (BattleModes::kSettledByHeroesAndTowers.Has(mode))
        won = !AnyUnit(enemies, SettlesBattle);
    else if (mode == BattleMode::Boss)
        won = !AnyUnit(enemies, [](const Unit* u) { return Util::HasTag(u->unitTag, UnitTag::Boss); });
    else if (mode == BattleMode::HeroArena)
        won = !AnyUnit(enemies, [](const Unit* u) { return !u->ignoreSettlement; });
    else
        won = !AnyUnit(enemies, [](const Unit*) { return true; });
    if (!won) return;
    GameOver(true);
    checkGameWin = false;
    // Endless waves go on after a cleared wave, so the defence can still fall.
    if (BattleModes::Current() != BattleMode::EndLessBattle) checkGameLose = false;
}

void UnitMgr::CheckGameLose() {
    if (!checkGameLose) return;
    const BattleMode mode = BattleModes::Current();
    // Unlike the win check there is no case for Boss mode, and by the last rule heroes alone do
    // not hold the defence.
    bool lost;
    if (BattleModes::kSettledByHeroesAndTowers.Has(mode))
        lost = !AnyUnit(friends, SettlesBattle);
    else if (mode == BattleMode::HeroArena)
        lost = !AnyUnit(friends, [](const Unit* u) { return !u->ignoreSettlement; });
    else
        // A tower behind a force field does not hold the defence, whatever else it is.
        lost = !AnyUnit(friends, [](const Unit* u) {
            return Util::HasTag(u->unitTag, UnitTag::Tower) && !HasForceField(u);
        });
    if (!lost) return;
    GameOver(false);
    checkGameWin = false;
    checkGameLose = false;
}

}  // namespace Battle
