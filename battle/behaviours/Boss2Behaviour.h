// The burrowing boss: it stays underground (invisible, its collider all but gone), surfaces at a random
// point on the x axis 12 to 17 from the main tower, holding the enemy waves while it is up, strikes every
// friendly unit once and burrows again, on a fixed cycle. A stun does not stop the cycle.
#pragma once

#include <cstdint>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class BoxCollider;
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace Battle {

class Boss2Behaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Boss2Behaviour";

    /// Seconds of one cycle and of its part underground, and from surfacing to the strike's start.
    float cycleTime = 30;
    float underTime = 15;
    float fireTime = 3;
    /// The boss's collider, the model (the clip player's object) and the player, found at creation.
    engine::Ref<engine::BoxCollider> bc;
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::ClipPlayer> anim;
    /// The collider's full size, taken at the first enable (inited).
    engine::Vector3 originBoxSize;
    bool inited = false;
    bool isUnderGround = false;
    /// A surfacing or burrowing clip plays.
    bool isDigging = false;
    /// This surfacing's strike has hit; the strike is under way.
    bool isFired = false;
    bool isFiring = false;
    /// Seconds above ground: cycleTime − underTime.
    float aboveTime = 15;
    /// Game times of the strike's hit, of the next surfacing or burrowing, and of the next strike's start.
    float fireActionTime = 0;
    float nextDigTime = 0;
    float nextFireTime = 0;

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    void Disable_Behaviour() override;
    void Update_Behaviour() override;

private:
    void Surface();
    void StartStrike();
    void Strike();
    void Burrow();
    void GoUnder();
    void SetInvisible(bool invisible);
    void ShrinkCollider(bool shrink);
    /// Gives the waves back when this boss holds them (its death or its leaving, above ground).
    void ReleaseWaves();
    /// Runs `step` at the clip's end, unless the boss has left or come back since.
    void AfterClip(const char* clip, void (Boss2Behaviour::*step)());
    void Surfaced();
    void Burrowed();

    // The spawner's pause is this boss's own doing (set when it surfaced).
    bool m_holdsWaves = false;
    // Counts enables, so a clip's end from an earlier life does nothing.
    uint32_t m_life = 0;
    bool m_watchingDeath = false;
};

}  // namespace Battle
