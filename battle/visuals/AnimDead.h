// The death of a unit that plays a clip: the death clip fades in and its end returns the object to the pool.
#pragma once

#include <cstdint>
#include <string>

#include "battle/visuals/Dead.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class AnimDead : public Dead {
public:
    static constexpr const char* kTypeName = "Battle.AnimDead";

    /// The death clip. Default "death".
    std::string animName = "death";
    /// The clip player in the unit's subtree, found at creation.
    engine::Ref<engine::ClipPlayer> anim;

    /// Plays the death clip with a 0.2 s fade; its end returns the object. Without the clip (or a clip
    /// player) the object returns at once.
    void DoDead() override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    // Ends with each stay in the battle, so the end of a clip from an earlier death never returns the
    // object in a later life.
    uint32_t m_life = 0;
};

}  // namespace Battle
