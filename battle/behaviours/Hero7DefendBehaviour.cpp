/*
 * Adds one on-off switch of the effect to the defending hero's creation, skipped when no effect is
 * assigned.
 */
#include "battle/behaviours/Hero7DefendBehaviour.h"

#include "engine/core/GameObject.h"

namespace behaviours {

void Hero7DefendBehaviour::Awake_Behaviour() {
    HeroDefendBehaviour::Awake_Behaviour();
    if (engine::GameObject* fx = hero7invisible.Get()) {
        fx->SetActive(true);
        fx->SetActive(false);
    }
}

}  // namespace behaviours
