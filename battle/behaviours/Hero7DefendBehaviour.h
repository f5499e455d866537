// Hero 7: the defending hero whose invisibility effect (hero7invisible) is switched on and off once at
// creation, so its first real use finds it woken. Its script name has no namespace.
#pragma once

#include "battle/behaviours/HeroDefendBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace behaviours {

class Hero7DefendBehaviour : public Battle::HeroDefendBehaviour {
public:
    static constexpr const char* kTypeName = "Hero7DefendBehaviour";

    /// The invisibility effect object (template); left inactive.
    engine::Ref<engine::GameObject> hero7invisible;

protected:
    void Awake_Behaviour() override;
};

}  // namespace behaviours
