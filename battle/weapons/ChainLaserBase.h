// What the chain lasers share: a chain of beams from the first muzzle to the target and on from each struck
// unit to a further one within bounceRange, each link a pooled beam object drawn between its two ends. Not a
// script type: each kind shows its own name, with Battle.RayWeapon as its base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/weapons/RayWeapon.h"

namespace Battle {

class ChainLaserBase : public RayWeapon {
public:
    /// One end of a link: a unit, or a fixed point (no unit).
    struct LaserConnector {
        std::shared_ptr<UnitId> unitId;
        /// The last known point.
        engine::Vector3 position;
        /// While the unit lives, its box collider's centre in the world (its position without one) becomes
        /// the point; the point is answered in every case, so a link keeps pointing where its unit died.
        engine::Vector3 GetPosition();
    };
    /// One link of the chain.
    struct Laser {
        LaserConnector start;
        LaserConnector end;
        /// The stretched renderer of the link's beam object and the object, once it has arrived.
        engine::Ref<engine::ParticleSystemRenderer> bulletPsr;
        engine::Ref<engine::GameObject> beam;
        /// Names the link to its beam's arrival.
        uint32_t serial = 0;
    };

    /// The links of the current chain, from the muzzle on.
    std::vector<Laser> lasers;
    /// The end unit of every link, in chain order (index 0 is the main target); the bounce search skips them.
    std::vector<std::shared_ptr<UnitId>> targets;
    /// Pool name of the beams after the first link (the first uses `bullet`).
    std::string bullet2;
    /// Search radius for the next link. Default 5.
    float bounceRange = 5;
    /// Damage factor of every link after the first (it does not compound). Default 0.5.
    float bounceDamageRate = 0.5f;

    /// Appends the link (start, end), asks the pool for its beam (`bullet` when first, else `bullet2`),
    /// refreshes both ends and lists the end's unit. A beam that arrives once its link is gone (the chain
    /// was cut or the firing stopped) or its weapon or host is gone goes straight back to the pool.
    void AddLaser(LaserConnector start, LaserConnector end, bool first);
    /// The cooldown fireRate / speed since the last firing; neither trigger type nor beam time matters.
    bool IsStateValid() override;

protected:
    /// A fixed end at the first muzzle's position now.
    LaserConnector MuzzleConnector();
    /// A fresh chain: the old links cut, then the muzzle to the target and on, up to ChainLength links (none
    /// without a live target, written once).
    void BuildChain();
    /// The host's bounceCount + 1 links.
    size_t ChainLength() const;
    /// Links from the chain's end on to units not in `targets`, until the chain has `links` links or none is
    /// within bounceRange.
    void ExtendChain(size_t links);
    /// Every link drawn between its ends (links whose beam has not arrived are not drawn).
    void DrawLinks();
    /// Removes the links from index `from` on, last first: their beams back to the pool, their units off
    /// `targets`.
    void CutLinks(size_t from);
    /// The damage rate of the link at `index`: weaponAttr.damageRate (1 without numbers), times
    /// bounceDamageRate after the first.
    float LinkRate(size_t index) const;

    enum : uint32_t { kWarnChainNoTarget = 1u << 20 };

private:
    uint32_t m_nextSerial = 0;
};

}  // namespace Battle
