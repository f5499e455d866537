// The base of every unit behaviour (the unit's AI): it caches the unit's sibling components, gates the
// per-frame work on the battle's state, and offers the shared knock-back, pull and forced-stop steps.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "battle/attributes/ResetBehaviour.h"
#include "engine/anim/ClipAction.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Battle {

class Attr;
class BuffMgr;
class MeleeBase;
class Unit;
class Weapon;

class BaseBehaviour : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.BaseBehaviour";

    BaseBehaviour();

    /// While true the behaviour does nothing per frame (DisableBehavior / EnableBehavior).
    bool m_pause = false;
    /// The unit's sibling components, looked up at creation; each may be missing. The buff manager is looked
    /// up again every fighting frame until found.
    engine::Ref<Attr> m_attr;
    engine::Ref<BuffMgr> m_buffMgr;
    /// Missing on units that do not walk the navigation mesh.
    engine::Ref<engine::NavMeshAgent> m_navMeshAgent;
    engine::Ref<Unit> m_host;
    /// Named per-unit values set from outside. "initPosition" holds the unit's home point (engine::Vector3),
    /// which defending units walk back to.
    std::unordered_map<std::string, std::any> m_commonData;
    /// Knock-back speed, world units per second. Default 2.
    float hitSpeed = 2;
    /// The pull strength of the Blackhole buff, cached while a black hole pulls the unit.
    std::optional<float> m_blackHoleGravity;

    /// Stores the value under the key, replacing an existing entry.
    void SetVariable(const std::string& key, std::any value);
    /// Pauses the per-frame work; the component stays enabled.
    void DisableBehavior();
    /// Enables the component and clears the pause.
    void EnableBehavior();
    /// True while the unit's buff manager counts a stun; false without a buff manager.
    bool UpdateStun() const;
    /// Does nothing; for the scripts.
    virtual void Init() {}

protected:
    virtual void IdelUpdate_Behaviour() {}
    virtual void Update_Behaviour() {}
    virtual void Awake_Behaviour() {}
    virtual void Disable_Behaviour() {}
    virtual void OnEnable_Behaviour() {}
    virtual void Start_Behaviour() {}

    /// One frame of knock-back along the buff manager's push vector.
    void DoHitBackAction();
    /// One frame of pull toward the black-hole source; answers whether the host's handle now reads dead.
    bool DoBlackHoreAction();
    /// Stops the navigation agent (while stunned or frozen).
    void DoInForceState();
    /// The stun test that ends the frame prologue: while the buff manager counts a stun or a freeze,
    /// answers true (the frame ends), after the forced stop when `forcedStop`.
    bool HeldInPlace(bool forcedStop = true);

    // ---- the shared weapon and movement steps (BehaviourSteps.cpp) ----
    // Each behaviour calls these under its own method names; the rules structs hold where its copy differs.

    /// The navigation agent a step may touch: any that exists, only one that is active and enabled, only
    /// one that is besides on the mesh, or none.
    enum class AgentUse { Any, ActiveAndEnabled, OnMesh, None };
    /// The agent when it meets `use`, else null.
    engine::NavMeshAgent* Agent(AgentUse use) const;

    struct ScanRules {
        /// The weapon picked by the scan has its isFiring cleared.
        bool clearFiring = true;
        /// Which agent is stopped while a weapon works.
        AgentUse stopAgent = AgentUse::Any;
        /// StartFire only while the weapon is still not firing after its Aim.
        bool recheckFiring = false;
        /// Dropping the weapon answers false (the unit may move in that frame).
        bool dropAnswersFalse = false;
        /// A model whose tilt is levelled before a firing weapon fires (the helicopter's).
        engine::Transform* levelBeforeFire = nullptr;
        /// A flag raised before an idle weapon aims (the helicopter's hover).
        bool* raiseBeforeAim = nullptr;
    };
    /// The scan's pick: without a current weapon, the host's weapons are tried from a random start (one draw
    /// in [0, n), none without weapons) and the first that CanFire becomes current (its isFiring cleared
    /// when `clearFiring`). Answers the current weapon, or null.
    Weapon* PickWeapon(engine::Ref<Weapon>& current, bool clearFiring);
    /// The weapon scan: without a current weapon, the host's weapons are tried from a random start
    /// (one draw in [0, n)) and the first that CanFire becomes current. Then the agent stops and the current
    /// weapon fires, or is dropped when it can no longer fire (picked again from the next frame), or aims
    /// and starts. Answers whether a weapon keeps the unit busy; false sends the caller walking.
    bool ScanWeapons(engine::Ref<Weapon>& current, const ScanRules& rules);
    /// Every weapon of the host side by side, in list order: a firing one fires, an idle one starts when
    /// CanFire and Aim succeed. Nothing is remembered between frames.
    void WorkEveryWeapon();

    struct ShieldRules {
        /// The first approach heads for distance r (the reach) rather than 9 from the origin.
        bool approachToReach = false;
        /// How far beyond the reach r the unit still strikes before it walks back.
        float walkBackMargin = 0.2f;
    };
    /// The shield assault of melee units: with a live friendly shield unit (UnitMgr.sheildFriend), the
    /// host's first weapon W takes it as target once the unit is between 8 and r + 0.5 from the origin
    /// (r = W's range + UnitMgr::SheildDis); then the unit strikes it from within r + margin and walks back
    /// to distance r when further out. Answers whether it took over the frame.
    bool AssaultShield(engine::ClipPlayer* anim, const ShieldRules& rules);

    struct ChaseRules {
        ShieldRules shield;
        /// The agent the chase touches.
        AgentUse agent = AgentUse::Any;
        /// Step 4 works with the melee weapon rather than the current one.
        bool workWithMelee = false;
    };
    /// The melee chase: the shield assault first; then the melee weapon keeps or searches (SerachEnemy) a
    /// target, the unit runs at a target out of reach, and within reach stops and strikes with the current
    /// weapon (fire, or start when valid and aimed). Answers whether the unit is busy; false when no target
    /// was found (the caller walks).
    bool ChaseInMelee(MeleeBase& melee, Weapon& current, engine::ClipPlayer* anim, const ChaseRules& rules);

    struct WalkRules {
        /// Extra stop distance beyond the agent's stopping distance.
        float stopDist = 1;
        /// The agent the walk needs; without it the step does nothing (Any: the clip still plays).
        AgentUse agent = AgentUse::Any;
        /// Where to walk; empty keeps the agent's last destination.
        std::optional<engine::Vector3> goal = engine::Vector3::zero();
        /// A running knock-back keeps the agent stopped.
        bool knockBackStops = true;
        /// A black hole's pull keeps the agent stopped.
        bool pullStops = true;
    };
    /// The walk toward a goal (the main tower at the origin): the agent stops within stoppingDistance +
    /// stopDist of the end of its path, while a black hole pulls the unit or a knock-back runs; else it
    /// walks. Then the walk clip.
    void WalkToGoal(engine::ClipPlayer* anim, const WalkRules& rules);
    /// "run" with the fade while the agent's squared speed is above `runSpeedSq`, else "stand".
    void PlayWalkClip(engine::ClipPlayer* anim, float runSpeedSq = 0.1f) const;
    /// Plays a clip by name, at once or with the 0.2 s cross-fade; nothing without a player.
    static void PlayClip(engine::ClipPlayer* anim, std::string_view name, bool fade);
    /// Plays `clip` (faded or not) and runs `then` when it ends, in the animation step (once for a clip that
    /// does not loop, at each lap for one that does). A clip the player lacks, or no player, counts as
    /// ended at the next animation step (written once per unit and clip name), so no unit waits for ever.
    /// `then` runs only while this behaviour lives.
    void PlayClipThen(engine::ClipPlayer* anim, const std::string& clip, bool fade, engine::ClipAction then);
    /// Turns the unit to face a point, heights ignored; a point straight above or below keeps its rotation.
    void FacePoint(engine::Vector3 point);
    /// Turns the unit toward the look rotation at `point` by at most `maxDegrees` (reaching it when the rest
    /// is smaller); a point at the unit's own position keeps its rotation.
    void TurnToward(engine::Vector3 point, float maxDegrees);

    /// Writes a problem of the unit's template once per unit (bits of m_unitWarned).
    void WarnUnitOnce(uint32_t problem, std::string_view message);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    uint32_t m_unitWarned = 0;
    std::vector<std::string> m_missingClips;
    // WorkEveryWeapon's copy of the weapon list, kept so the per-frame walk does not allocate.
    std::vector<engine::Ref<Weapon>> m_weaponWalk;
};

}  // namespace Battle
