/*
 * Keeps a chain of laser links in order, each starting where the previous one ends. BuildChain
 * makes the first link from muzzle to target, ExtendChain adds bounces, DrawLinks refreshes the
 * beams and CutLinks drops links from the tail. The targets list holds the end unit of each link
 * and must change together with lasers, because searches use it to skip units already hit.
 */
#include "battle/weapons/ChainLaserBase.h"

#include <algorithm>

#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/BeamEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

// Refreshes the stored position while the unit lives; afterwards the last known point is returned,
// so a beam keeps its end.
engine::Vector3 ChainLaserBase::LaserConnector::GetPosition() {
    if (const Unit* u = LiveUnit(unitId)) {
        const auto* box = u->GetComponent<engine::BoxCollider>();
        position = box ? box->bounds().center : u->transform()->position();
    }
    return position;
}

bool ChainLaserBase::IsStateValid() {
    return Numbers() && Muzzle() && engine::Time::time() - lastFireTime >= Cooldown();
}

// Has no unit id, so GetPosition will not refresh this snapshot of the muzzle.
ChainLaserBase::LaserConnector ChainLaserBase::MuzzleConnector() {
    LaserConnector c;
    if (const engine::Transform* m = Muzzle()) c.position = m->position();
    return c;
}

void ChainLaserBase::AddLaser(LaserConnector start, LaserConnector end, bool first) {
    // The serial lets a late beam find its own link; if that link has been cut, the beam goes back
    // to the pool.
    const uint32_t serial = ++m_nextSerial;
    lasers.push_back({std::move(start), std::move(end), {}, {}, serial});
    BeamEffects::SpawnHidden(
        first ? bullet : bullet2, [self = engine::Ref<ChainLaserBase>(this), serial](engine::GameObject& go) {
            ChainLaserBase* w = self.Get();
            if (!w || !w->isFiring || !w->HostAlive()) return false;
            const auto link = std::find_if(w->lasers.begin(), w->lasers.end(),
                                           [serial](const Laser& l) { return l.serial == serial; });
            if (link == w->lasers.end() || BeamEffects::Live(link->beam)) return false;
            link->beam = &go;
            link->bulletPsr = BeamEffects::RendererOf(&go);
            return true;
        });
    // The spawn may have run other code: find the link again.
    Laser& added = lasers.back();
    // Stores real points now, in case a unit dies before the first draw.
    added.start.GetPosition();
    added.end.GetPosition();
    targets.push_back(added.end.unitId);
}

void ChainLaserBase::BuildChain() {
    // Also empties targets, so units of the old chain can be chosen again.
    CutLinks(0);
    if (!TargetUnit()) {
        WarnOnce(kWarnChainNoTarget, "started a chain without a target: no links");
        return;
    }
    AddLaser(MuzzleConnector(), LaserConnector{target, {}}, true);
    ExtendChain(ChainLength());
}

size_t ChainLaserBase::ChainLength() const {
    // A bounceCount of 3 gives 4 links; zero, a negative count or no Attr gives 1.
    return static_cast<size_t>(std::max(attr ? attr->bounceCount : 0, 0)) + 1;
}

void ChainLaserBase::ExtendChain(size_t links) {
    const UnitMgr* mgr = UnitMgr::Instance();
    while (mgr && !lasers.empty() && lasers.size() < links) {
        // A copy, because AddLaser grows lasers and could invalidate a reference.
        LaserConnector from = lasers.back().end;
        const UnitMgr::Handle next =
            mgr->FindUnit(targetTeam, targetTag, targetRule, bounceRange, from.GetPosition(), &targets);
        if (!LiveUnit(next)) return;
        AddLaser(std::move(from), LaserConnector{next, {}}, false);
    }
}

void ChainLaserBase::DrawLinks() {
    for (Laser& link : lasers) {
        // Both ends are refreshed even while the beam has not arrived.
        const engine::Vector3 a = link.start.GetPosition();
        const engine::Vector3 b = link.end.GetPosition();
        if (!BeamEffects::Live(link.beam)) continue;
        BeamEffects::Show(link.beam, true);
        BeamEffects::Stretch(link.bulletPsr.Get(), a, b);
    }
}

// Keeps the first `from` links: with 4 links, CutLinks(1) leaves one.
void ChainLaserBase::CutLinks(size_t from) {
    while (lasers.size() > from) {
        Laser& link = lasers.back();
        const auto listed = std::find(targets.begin(), targets.end(), link.end.unitId);
        if (listed != targets.end()) targets.erase(listed);
        BeamEffects::Return(link.beam);
        lasers.pop_back();
    }
}

float ChainLaserBase::LinkRate(size_t index) const {
    const WeaponAttr* numbers = weaponAttr.Get();
    const float rate = numbers ? numbers->damageRate : 1.f;
    // With damageRate 0.8 and bounceDamageRate 0.5, the first link gets 0.8 and every later one
    // 0.4; the reduction does not compound.
    return index > 0 ? rate * bounceDamageRate : rate;
}

}  // namespace Battle
