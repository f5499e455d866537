// What the heroes that guard a home point share (HeroDefendBehaviour and Hero7DefendBehaviour, the clone, the
// mixed-weapon hero, the flying hero and the transforming hero): the alert ranges of their DefendAttr, the
// weapon at work, an idle clock, the home point in m_commonData, and the defend step each assembles from the
// rules below. Not a script type: each defender shows its own name to the scripts, with BaseBehaviour as its
// base.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace Battle {

class DefendAttr;
class Unit;
class Weapon;

class DefenderBehaviour : public BaseBehaviour {
public:
    using Players = std::span<const engine::Ref<engine::ClipPlayer>>;

    /// The host's weapons, taken when enabled.
    std::vector<engine::Ref<Weapon>> weapons;
    /// The weapon at work.
    engine::Ref<Weapon> curWeapon;
    /// Alert ranges, fly height and speed; found at creation.
    engine::Ref<DefendAttr> defendAttr;
    /// Seconds without anything to do.
    float idleTime = 0;

    /// The named-clip players of the object and its active descendants (each object's own switch, since
    /// the children are not active in the hierarchy yet while the unit wakes).
    static std::vector<engine::Ref<engine::ClipPlayer>> ActivePlayers(engine::GameObject* go);
    /// Plays the clip on every player, at once or with the 0.2 s fade.
    static void PlayAll(Players players, std::string_view clip, bool fade);

protected:
    /// The enable step of the defenders: the host's weapons (of `host`, else of the unit), no weapon at work,
    /// the idle clock at 0, and a buff manager added when the unit has none.
    void ResetDefence(const Unit* host = nullptr);
    /// The creation step of the defenders: the DefendAttr found, no weapon at work, the idle clock at 0.
    void FindDefence();
    /// The frame prologue of the walking defenders: knock-back, pull, then the stun test (with the forced
    /// stop); answers whether the frame ends there.
    bool HeldAfterPushAndPull();
    /// The home point ("initPosition" in m_commonData, a point), or none.
    std::optional<engine::Vector3> HomePoint() const;
    /// The alert ranges, or none (written once per unit) without a DefendAttr.
    bool AlertRanges(float& r1, float& r2);
    /// Whether a black hole pulls the unit now.
    bool Pulled() const;
    /// "run" while the agent's squared speed is above 0.02, else `stand`, on every player.
    void PlayRunOrStand(Players players, bool fade, std::string_view stand = "stand") const;

    /// Which weapon the defender considers while it has none at work.
    enum class Pick {
        LastToFirst,  ///< the last usable one (skills before the normal attack)
        FirstToLast,  ///< the first usable one
        AmmoFirst,    ///< the first while its magazine holds more than 0, else the second
    };
    struct DefendRules {
        Pick pick = Pick::LastToFirst;
        /// A weapon whose found target is a ship is passed over unless canAttackShip (the clone).
        bool skipShipTargets = false;
        bool canAttackShip = true;
        /// A weapon whose firing ended is dropped at once (else CanUse decides on the next frame).
        bool dropWhenDone = true;
        /// A shot of the first weapon may start one passive weapon.
        bool passiveChain = true;
        /// Seconds of idleness before the walk home; below 0 the defender never idles (the clone).
        float homeAfter = 2;
        /// A lone ship near the hero counts as nobody unless canAttackShip (the defending hero).
        bool shipCountsAsNobody = false;
        /// While idle: "run" or "stand" by the agent's speed every frame (else "stand" until the walk home).
        bool idleRunClip = true;
    };
    /// One frame of defence: pick a weapon by CanUse(r1, r2) or idle, then work the current one:
    /// fire it, drop it once it can no longer be used, or approach (MoveToAttackPointAndAim) and start it.
    void DefendStep(float r1, float r2, Players players, const DefendRules& rules);

    /// The approach of a ground defender: false while pulled; true while the weapon fires (or, with
    /// `noTargetShortcut`, has no target); a target out of reach is walked to (at height 0 for a tower
    /// with `towerAtGround`) with "run"; once aimed the agent stops and `stand` plays. Clips at once.
    struct ApproachRules {
        bool noTargetShortcut = true;
        bool towerAtGround = true;
        std::string_view stand = "stand";
    };
    bool WalkAndAim(Weapon& w, Players players, const ApproachRules& rules);
    /// The walk home of a ground defender, with the fade: nothing while pulled or without a home point;
    /// `needsAgent`: nothing more unless the agent is active and enabled, else the agent is released before
    /// the home point is tested.
    struct HomeRules {
        bool needsAgent = true;
        std::string_view stand = "stand";
    };
    void WalkHome(Players players, const HomeRules& rules);

    /// Before the battle is ready: the buff manager looked up again when missing, then home.
    void IdelUpdate_Behaviour() override;
    /// Whether to start the current weapon this frame (it is aimed and in reach).
    virtual bool MoveToAttackPointAndAim() = 0;
    /// Toward the home point; the flying hero answers whether it is home.
    virtual bool GoHome() = 0;

    enum : uint32_t { kWarnNoDefendAttr = 1u << 0 };

private:
    bool ChooseWeapon(float r1, float r2, const DefendRules& rules);
    void Idle(float r1, Players players, const DefendRules& rules);
    void StartPassive(Weapon& current);
};

}  // namespace Battle
