#include "battle/visuals/TowerDead.h"

#include <algorithm>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/pool/EzPool.h"
#include "battle/timer/Timer.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "battle/units/UnitMgr.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

// Sits on the ruin's anchor (the tower's root). Every time the anchor leaves the battle (back to the pool,
// or switched off) a life of the ruin ends: delayed steps taken in that life see the count move on, and the
// tower is put back as it was before it fell, so the pool hands out a whole tower again.
class TowerRuinLife : public engine::Behaviour {
public:
    uint32_t lives = 0;

    /// Notes the active switches and the parent's place the collapse is about to change; the first fall of
    /// a life is what is put back.
    void Save(engine::Transform* parent, engine::GameObject* tower) {
        if (m_saved) return;
        m_saved = true;
        m_switches.clear();
        m_parent = parent;
        if (parent) {
            m_parentLocal = parent->localPosition();
            for (int i = 0; i < 2; ++i)
                if (engine::Transform* child = parent->GetChild(i))
                    m_switches.push_back({child->gameObject(), child->gameObject()->activeSelf()});
        }
        m_switches.push_back({tower, tower->activeSelf()});
    }

protected:
    void OnDisable() override {
        ++lives;
        if (!m_saved) return;
        m_saved = false;
        if (engine::Transform* p = m_parent.Get()) {
            engine::Tween::KillTweensOf(p);
            p->SetLocalPosition(m_parentLocal);
        }
        // The anchor is inactive now, so these switches run no hooks until the next spawn.
        for (auto it = m_switches.rbegin(); it != m_switches.rend(); ++it)
            if (engine::GameObject* go = it->go.Get()) go->SetActive(it->active);
        m_switches.clear();
    }

private:
    struct Switch {
        engine::Ref<engine::GameObject> go;
        bool active = true;
    };
    std::vector<Switch> m_switches;
    engine::Ref<engine::Transform> m_parent;
    engine::Vector3 m_parentLocal;
    bool m_saved = false;
};

namespace {

void Sink(engine::Transform* t) {
    if (t) engine::Tween::MoveY(t, 0, TowerDead::kSinkSeconds);
}

void PlayTowerSound(engine::Vector3 at) {
    if (BattleAgent* agent = BattleAgent::Instance()) agent->TryPlaySound(TowerDead::kSound, at);
}

}  // namespace

TowerDead* TowerDead::Ticket::Valid() const {
    TowerDead* t = self.Get();
    if (!t) return nullptr;
    const Unit* u = t->GetComponent<Unit>();
    if ((u ? u->unitId : nullptr) != handle) return nullptr;
    if (!life.Id().IsNull()) {
        const TowerRuinLife* l = life.Get();
        if (!l || l->lives != lifeCount) return nullptr;
    }
    return t;
}

TowerDead::Ticket TowerDead::TakeTicket() {
    Ticket ticket;
    ticket.self = this;
    if (const Unit* u = GetComponent<Unit>()) ticket.handle = u->unitId;
    if (TowerRuinLife* life = Life()) {
        ticket.life = life;
        ticket.lifeCount = life->lives;
    }
    return ticket;
}

engine::GameObject* TowerDead::Anchor() {
    // The marker must stay active while the tower falls: never the tower's own object or anything below it.
    engine::Transform* own = transform();
    auto usable = [own](engine::GameObject* go) { return go && !go->transform()->IsChildOf(own); };
    if (engine::GameObject* r = root.Get(); usable(r)) return r;
    if (engine::Transform* p = own->parent(); p && usable(p->gameObject())) return p->gameObject();
    return nullptr;
}

TowerRuinLife* TowerDead::Life() {
    engine::GameObject* anchor = Anchor();
    return anchor ? anchor->GetOrAddComponent<TowerRuinLife>() : nullptr;
}

void TowerDead::DoDead() {
    if (TowerRuinLife* life = Life()) life->Save(transform()->parent(), gameObject());
    if (UseSelfDeadEffect)
        OwnEffectDeath();
    else
        Collapse();
}

void TowerDead::Collapse() {
    const engine::Ref<TowerDead> self(this);
    const engine::Ref<engine::Transform> parent(transform()->parent());
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 ground{p.x, 0, p.z};
    // Each switch runs hooks that may destroy things: every step re-reads what it uses.
    if (engine::Transform* par = parent.Get())
        if (engine::Transform* ruin = par->GetChild(0)) ruin->gameObject()->SetActive(true);
    if (engine::Transform* par = parent.Get())
        if (engine::Transform* intact = par->GetChild(1)) intact->gameObject()->SetActive(false);
    if (self) gameObject()->SetActive(false);
    if (!self) return;
    Sink(parent.Get());
    ListRuin();
    EzPool::TrySpawn(AppointEffect.empty() ? std::string(kDefaultEffect) : AppointEffect, ground, nullptr,
                     false);
    PlayTowerSound(ground);
}

void TowerDead::OwnEffectDeath() {
    const Ticket ticket = TakeTicket();
    const engine::Ref<engine::Transform> parent(transform()->parent());
    const engine::Vector3 at = transform()->position();
    gameObject()->SetActive(false);
    if (!ticket.Valid()) return;
    if (EffectName.empty()) {
        Sink(parent.Get());
    } else {
        // The effect may arrive after its template loads; by then the tower may have started over.
        EzPool::TrySpawn(
            EffectName, at,
            [ticket, parent](engine::GameObject* effect) {
                if (effect) Sink(effect->transform());
                if (ticket.Valid()) Sink(parent.Get());
            },
            false);
    }
    PlayTowerSound(at);
    if (!ticket.Valid()) return;
    Timer* timer = Timer::Instance();
    if (!timer) {
        TableLookup::LogOnce(
            "battle: no Battle.Timer in the battle; a tower's own death leaves its ruin at once");
        LeaveRuin();
        return;
    }
    timer->TimeOut(DelayTime, [ticket] {
        if (TowerDead* t = ticket.Valid()) t->LeaveRuin();
    });
}

void TowerDead::LeaveRuin() {
    const engine::Ref<TowerDead> self(this);
    const engine::Ref<engine::Transform> parent(transform()->parent());
    gameObject()->SetActive(false);
    if (!self) return;
    Sink(parent.Get());
    ListRuin();
}

void TowerDead::ListRuin() {
    UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    engine::GameObject* ruin = root.Get();
    if (!ruin) {
        TableLookup::LogOnce("battle: tower " + Vorlin::EngineExtension::GetFullPath(this) +
                             " has no ruin root; its ruin is not listed");
        return;
    }
    // Listed once: the clear returns each ruin to the pool, and a second entry would return it twice.
    const engine::Ref<engine::GameObject> ref(ruin);
    if (std::find(mgr->deadTowers.begin(), mgr->deadTowers.end(), ref) == mgr->deadTowers.end())
        mgr->deadTowers.push_back(ref);
}

}  // namespace Battle
