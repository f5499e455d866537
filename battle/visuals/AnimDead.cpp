/*
 * Plays a unit's death clip and gives the object back to the pool when the clip ends, using a life
 * counter to ignore callbacks left from an earlier stay.
 */
#include "battle/visuals/AnimDead.h"

#include "battle/pool/EzPool.h"
#include "battle/units/TableLookup.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

void AnimDead::Awake() {
    anim = GetComponentInChildren<engine::ClipPlayer>(true);
}

void AnimDead::OnDisable() {
    ++m_life;
}

void AnimDead::DoDead() {
    engine::ClipState* state = nullptr;
    if (engine::ClipPlayer* player = anim.Get())
        state = player->Play(animName, engine::ClipPlayer::kDefaultFade);
    if (!state) {
        // Waiting for a clip that cannot end would leave the dead unit standing for good.
        TableLookup::LogOnce("battle: " + Vorlin::EngineExtension::GetFullPath(this) +
                             " has no death clip \"" + animName + "\"; it returns to the pool at once");
        EzPool::TryDespawn(gameObject(), nullptr);
        return;
    }
    const engine::Ref<AnimDead> self(this);
    const uint32_t life = m_life;
    // The callback can fire after the component is gone or its object reused, so it tests both.
    // Set in life 3, it does nothing once OnDisable has moved the counter to 4.
    state->SetEndAction([self, life] {
        AnimDead* d = self.Get();
        if (d && d->m_life == life) EzPool::TryDespawn(d->gameObject(), nullptr);
    });
}

}  // namespace Battle
