// The base of every unit behaviour (the unit's AI): it caches the unit's sibling components, gates the
// per-frame work on the battle's state, and offers the shared knock-back, pull and forced-stop steps.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <unordered_map>

#include "battle/attributes/ResetBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class NavMeshAgent;
}

namespace Battle {

class Attr;
class BuffMgr;
class Unit;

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

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace Battle
