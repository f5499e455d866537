/*
 * Drives a boss round a loop of waiting underground, surfacing, striking once and burrowing. The
 * update moves it on by game time, except while isDigging is set: then only the end of the "up" or
 * "down" clip does, through AfterClip. While it is up it pauses the spawner and notes this in
 * m_holdsWaves, so that burrowing, death or disabling can lift the pause. Each enable resets the
 * flags and clocks, so a reused boss starts underground again.
 */
#include "battle/behaviours/Boss2Behaviour.h"

#include <cmath>
#include <numbers>

#include "battle/behaviours/Boss1Behaviour.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace Battle {

namespace {
// Underground the collider keeps this share of a unit cube, so nothing aims at or collides with the boss.
constexpr float kBuriedSize = 0.01f;
// The strike hits this long after it starts.
constexpr float kStrikeDelay = 2.5f;
// It surfaces 12 to 17 from the tower, on one side of the x axis or the other.
constexpr int kSurfaceMin = 12, kSurfaceMaxExcl = 18;
}  // namespace

void Boss2Behaviour::Awake_Behaviour() {
    engine::ClipPlayer* player = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    anim = player;
    go = player ? player->gameObject() : nullptr;
    bc = GetComponent<engine::BoxCollider>();
}

void Boss2Behaviour::OnEnable_Behaviour() {
    // Raised before anything else, so clip ends still pending from the previous life no longer
    // match.
    ++m_life;
    // The listener is added once and kept across enables; adding it on each enable would pile up
    // copies on a reused unit.
    if (!m_watchingDeath)
        if (Unit* host = m_host.Get()) {
            // Killed above ground it would hold every later wave: its death gives them back.
            host->OnDeadEvent.Add([self = engine::Ref<Boss2Behaviour>(this)](Unit*) {
                if (Boss2Behaviour* b = self.Get()) b->ReleaseWaves();
            });
            m_watchingDeath = true;
        }
    SetInvisible(false);
    isUnderGround = isDigging = isFired = isFiring = false;
    aboveTime = cycleTime - underTime;
    const float now = engine::Time::time();
    nextFireTime = now + fireTime;
    // The size is read only once, before the first shrink. A boss that left while buried comes
    // back with the tiny box, and reading that would lose the full size for good.
    if (!inited) {
        if (const engine::BoxCollider* box = bc.Get()) originBoxSize = box->size();
        inited = true;
    }
    if (engine::GameObject* model = go.Get()) model->SetActive(true);
    ShrinkCollider(false);
    if (Spawner* spawner = Spawner::Instance()) spawner->isPause = false;
    m_holdsWaves = false;
    PlayClip(anim.Get(), "run", false);
    // The boss starts out buried with no "down" clip, and first surfaces underTime later.
    GoUnder();
}

void Boss2Behaviour::Disable_Behaviour() {
    ReleaseWaves();
}

void Boss2Behaviour::ReleaseWaves() {
    // The flag makes this harmless to repeat: when disabling follows a death, the second call
    // leaves the spawner alone.
    if (!m_holdsWaves) return;
    m_holdsWaves = false;
    if (Spawner* spawner = Spawner::Instance()) spawner->isPause = false;
}

void Boss2Behaviour::Update_Behaviour() {
    DoBlackHoreAction();
    const float now = engine::Time::time();
    // No clock is looked at while a digging clip plays; Surfaced or Burrowed clears the flag.
    if (isDigging) return;
    // Burrowing is reached only after isFired is set, so a strike under way is never cut short.
    // With the defaults it starts 3 seconds after surfacing, hits at 5.5, and the boss burrows at
    // 15.
    if (isFiring) {
        Strike();
    } else if (isUnderGround) {
        if (now >= nextDigTime) Surface();
    } else if (!isFired) {
        if (now >= nextFireTime) StartStrike();
    } else if (now >= nextDigTime) {
        Burrow();
    }
}

void Boss2Behaviour::GoUnder() {
    isUnderGround = true;
    nextDigTime = engine::Time::time() + underTime;
    SetInvisible(true);
    ShrinkCollider(true);
}

void Boss2Behaviour::Surface() {
    isDigging = true;
    if (Spawner* spawner = Spawner::Instance()) {
        spawner->isPause = true;
        m_holdsWaves = true;
    }
    const float d = static_cast<float>(engine::Random::Range(kSurfaceMin, kSurfaceMaxExcl));
    // The bearing is 0 or pi, which picks the side: d = 15 gives x = 15 or x = -15, with z at
    // practically 0.
    const float bearing = static_cast<float>(engine::Random::Range(0, 2)) * std::numbers::pi_v<float>;
    engine::Transform* t = transform();
    t->SetPosition({d * std::cos(bearing), 0, d * std::sin(bearing)});
    t->LookAt(engine::Vector3::zero());
    if (engine::GameObject* model = go.Get()) model->SetActive(true);
    AfterClip("up", &Boss2Behaviour::Surfaced);
    // The boss turns visible as the "up" clip starts, but its collider stays tiny until Surfaced
    // restores it.
    SetInvisible(false);
}

void Boss2Behaviour::Surfaced() {
    PlayClip(anim.Get(), "stand", false);
    isUnderGround = false;
    isDigging = false;
    ShrinkCollider(false);
    // The clocks start at the clip's end, as they do in Burrowed, so the two digging clips add
    // their length to cycleTime.
    const float now = engine::Time::time();
    nextDigTime = now + aboveTime;
    isFired = false;
    isFiring = false;
    nextFireTime = now + fireTime;
}

void Boss2Behaviour::StartStrike() {
    isFired = false;
    isFiring = true;
    // The hit is timed by the clock, not by the "attack" clip, so a missing or shorter clip does
    // not shift it.
    fireActionTime = engine::Time::time() + kStrikeDelay;
    const engine::Ref<engine::ClipPlayer> player = anim;
    PlayClipThen(anim.Get(), "attack", false, [player] { PlayClip(player.Get(), "stand", false); });
}

void Boss2Behaviour::Strike() {
    if (engine::Time::time() < fireActionTime) return;
    if (Unit* host = m_host.Get()) Boss1Behaviour::HitEveryFriend(*host);
    // Set even when there is no host to strike with, since the cycle would otherwise never reach
    // Burrow.
    isFired = true;
    isFiring = false;
}

void Boss2Behaviour::Burrow() {
    isDigging = true;
    // The waves resume as the burrowing starts, not when the boss is fully under.
    if (Spawner* spawner = Spawner::Instance()) spawner->isPause = false;
    m_holdsWaves = false;
    AfterClip("down", &Boss2Behaviour::Burrowed);
    SetInvisible(true);
}

void Boss2Behaviour::Burrowed() {
    ShrinkCollider(true);
    PlayClip(anim.Get(), "run", false);
    isUnderGround = true;
    isDigging = false;
    nextDigTime = engine::Time::time() + underTime;
}

void Boss2Behaviour::AfterClip(const char* clip, void (Boss2Behaviour::*step)()) {
    // The life number is copied when the clip starts. If the boss is enabled again before the clip
    // ends, say life 1 against 2, the step is dropped and cannot disturb the new cycle.
    PlayClipThen(anim.Get(), clip, false, [self = engine::Ref<Boss2Behaviour>(this), life = m_life, step] {
        Boss2Behaviour* b = self.Get();
        if (b && b->m_life == life && b->isActiveAndEnabled()) (b->*step)();
    });
}

void Boss2Behaviour::SetInvisible(bool invisible) {
    if (Unit* host = m_host.Get()) Util::SetUnitTag(host->unitTag, UnitTag::Invisible, invisible);
}

void Boss2Behaviour::ShrinkCollider(bool shrink) {
    // Both sizes are absolute, not factors on the current one, so repeated calls do not shrink the
    // box further.
    if (engine::BoxCollider* box = bc.Get())
        box->SetSize(shrink ? engine::Vector3::one() * kBuriedSize : originBoxSize);
}

}  // namespace Battle
