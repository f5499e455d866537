/*
 * Takes a landing ship from its call to its landing: Init preloads the crew's model, SetSail turns
 * the ship and boards the crew, Update watches the distance to the target, and GoAshore hands the
 * crew over. Update acts only while m_state is 1. m_ownUnits holds the crew while it is on deck
 * and is emptied on landing or on disable, so landed members are not destroyed with the ship.
 * m_life ties a preload callback to the life that asked for it.
 */
#include "battle/ships/UnitShip.h"

#include <string>
#include <utility>

#include "battle/attributes/Attr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "config/tables/TableRows.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

void UnitShip::Init(int memberType, int memberCount, engine::Vector3 targetPoint) {
    // A callback started in life 3 finds 4 after a disable or a second Init, and returns without
    // boarding anyone.
    const uint32_t life = ++m_life;
    if (memberCount > kMaxCrew) {
        BattleLog::Warn("UnitShip.Init: a crew of " + std::to_string(memberCount) + " cut to " +
                        std::to_string(kMaxCrew));
        memberCount = kMaxCrew;
    }
    // A count of 0 or below takes the same path as a missing row: no preload, and the ship sails
    // at once.
    const table::EnemyDefine* row = memberCount > 0 ? TableLookup::Enemy(memberType) : nullptr;
    if (!row) {
        // Without a crew template the ship still sails, so its wave can end.
        SetSail(memberType, 0, targetPoint);
        return;
    }
    // The callback can come late, so it holds a Ref and tests it instead of relying on a plain
    // pointer to the ship.
    const engine::Ref<UnitShip> self(this);
    EzPool::PreLoadPool(
        row->Model,
        [self, life, memberType, memberCount, targetPoint](bool) {
            UnitShip* ship = self.Get();
            if (!ship || ship->m_life != life) return;
            ship->SetSail(memberType, memberCount, targetPoint);
        },
        true);
}

void UnitShip::SetSail(int memberType, int memberCount, engine::Vector3 targetPoint) {
    engine::Transform* t = transform();
    t->LookAt(targetPoint);
    // Must come before Board, which reads the deck and the anchors found here.
    FindAnchors();
    m_moveTarget = targetPoint;
    m_state = 1;
    // The target gives only the direction: one lying 20 away along z gives (0, 0, 0.5) at the
    // default speed.
    m_speed = (targetPoint - t->position()).Normalized() * m_speedValue;
    Board(memberType, memberCount);
}

void UnitShip::FindAnchors() {
    engine::GameObject* go = gameObject();
    auto find = [go](engine::GameObject* under, const char* name) -> engine::Transform* {
        engine::GameObject* found = Util::FindObject(under, name);
        if (!found)
            TableLookup::LogOnce("battle: ship " + Vorlin::EngineExtension::GetFullPath(go) + " has no \"" +
                                 name + "\"");
        return found ? found->transform() : nullptr;
    };
    engine::Transform* pos = find(go, "pos");
    // Without "pos" the other anchors are searched under the whole ship, and the ship itself
    // becomes the crew's parent.
    engine::GameObject* under = pos ? pos->gameObject() : go;
    m_memberParent = pos ? pos : transform();
    m_start1 = find(under, "start1");
    m_start2 = find(under, "start2");
    m_center = find(under, "center");
    // Without its own landing point the ship lands by its centre.
    engine::Transform* login = find(under, "loginPoint");
    m_loginPoint = login ? login : transform();
    // Board still reads the local positions of both start anchors after they are hidden.
    if (engine::Transform* s1 = m_start1.Get()) s1->gameObject()->SetActive(false);
    if (engine::Transform* s2 = m_start2.Get()) s2->gameObject()->SetActive(false);
}

void UnitShip::Board(int memberType, int memberCount) {
    if (memberCount <= 0) return;
    Spawner* spawner = Spawner::Instance();
    engine::Transform* deck = m_memberParent.Get();
    if (!spawner || !deck) {
        BattleLog::Error("UnitShip.Init: no spawner to make the crew");
        return;
    }
    // One passenger takes the centre, 2 to 5 line up from start1, and 6 or more from start2. A
    // missing anchor counts as the deck's own origin.
    const engine::Transform* anchor = memberCount == 1               ? m_center.Get()
                                      : memberCount <= kColumnLength ? m_start1.Get()
                                                                     : m_start2.Get();
    const engine::Vector3 a = anchor ? anchor->localPosition() : engine::Vector3{};
    const float s = m_intervalDis;
    const engine::Ref<engine::Transform> ship(transform());
    for (int i = 0; i < memberCount; ++i) {
        engine::GameObject* member = spawner->SpawnShipEnemy(memberType, ship.Get()->position());
        // The spawn may run handlers of its own: the ship is read again after it.
        if (ship.IsNull() || m_memberParent.IsNull()) return;
        if (!member) continue;
        engine::Transform* mt = member->transform();
        mt->SetParent(m_memberParent.Get(), true);
        if (auto* clips = member->GetComponentInChildren<engine::ClipPlayer>()) clips->Play("stand", 0.2f);
        if (auto* collider = member->GetComponent<engine::Collider>()) collider->SetEnabled(false);
        engine::Vector3 local = a;
        // The first five line up backwards along z, and the rest share a second column one spacing
        // to the side. With a = (0, 0, 2) and s = 1, i = 3 stands at (0, 0, -1) and i = 6 at (1,
        // 0, 1).
        if (memberCount > 1) {
            if (i < kColumnLength)
                local = {a.x, a.y, a.z - static_cast<float>(i) * s};
            else
                local = {a.x + s, a.y, a.z - static_cast<float>(i - kColumnLength) * s};
        }
        // The position is relative to the deck, so it is set only after SetParent.
        mt->SetLocalPosition(local);
        mt->SetForward(ship.Get()->forward());
        m_ownUnits.emplace_back(member);
    }
}

void UnitShip::Update() {
    if (m_state != 1) return;
    // A ship set sailing by hand, without Init, has no landing point and never lands.
    const engine::Transform* login = m_loginPoint.Get();
    if (!login) return;
    if (engine::Vector3::Distance(login->position(), m_moveTarget) > kLandingDistance) return;
    // Set before the landing work, so that a ship kept on the field by m_noBomb does not land
    // again on the next frame.
    m_state = 2;
    GoAshore();
    if (m_noBomb) return;
    if (UnitMgr* mgr = UnitMgr::Instance()) mgr->RemoveEnemy(gameObject(), true);
}

void UnitShip::GoAshore() {
    const engine::Transform* login = m_loginPoint.Get();
    const engine::Vector3 p = (login ? login : transform())->position();
    // The crew lands at height 0 below the landing point, whatever the height of the deck.
    const engine::Vector3 ground{p.x, 0, p.z};
    // The ship leaves by sinking, not by an explosion.
    if (Attr* attr = GetComponent<Attr>()) attr->die.clear();
    // The list is moved out first, so a disable of the ship during the loop leaves
    // DespawnAllMember nothing to destroy.
    const std::vector<engine::Ref<engine::GameObject>> members = std::move(m_ownUnits);
    m_ownUnits.clear();
    EzPool* pool = EzPool::Instance();
    for (const auto& ref : members) {
        engine::GameObject* member = ref.Get();
        if (!member) continue;
        engine::Transform* mt = member->transform();
        // Off the deck, the member no longer moves with the ship.
        mt->SetParent(pool ? pool->transform() : nullptr, true);
        mt->SetPosition(ground);
        mt->LookAt(engine::Vector3::zero());
        if (auto* agent = member->GetComponent<engine::NavMeshAgent>()) {
            agent->SetEnabled(true);
            agent->Warp(ground);
            agent->SetIsStopped(false);
            agent->SetDestination(engine::Vector3::zero());
        }
        if (auto* behaviour = member->GetComponent<BaseBehaviour>()) behaviour->EnableBehavior();
        // Enabling the behaviour may end the member, so it is tested again before it joins the
        // enemies.
        if (ref.IsNull()) continue;
        if (UnitMgr* mgr = UnitMgr::Instance()) mgr->AddEnemy(member);
    }
}

void UnitShip::DespawnAllMember() {
    const std::vector<engine::Ref<engine::GameObject>> members = std::move(m_ownUnits);
    m_ownUnits.clear();
    EzPool* pool = EzPool::Instance();
    for (const auto& ref : members)
        if (engine::GameObject* go = ref.Get(); go && pool) pool->DestroyObject(go);
}

void UnitShip::OnDisable() {
    // Passengers that never got ashore go with the ship; after a landing the list is already
    // empty.
    DespawnAllMember();
    m_state = 0;
    ++m_life;
}

}  // namespace Battle
