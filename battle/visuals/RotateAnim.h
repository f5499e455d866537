// Plays a turn clip when an object's heading changes by more than 5 degrees: the right-turn clip for a
// larger heading, the left-turn one for a smaller.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace visuals {

class RotateAnim : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "RotateAnim";
    /// A change of heading up to this many degrees plays nothing.
    static constexpr float kThreshold = 5;

    /// Clip names on m_target's clip player (template values).
    std::string leftAnim, rightAnim;
    /// The world heading of m_target, degrees in [0, 360), when the last clip played (or at the first frame).
    float startRotateY = 0;
    /// The object whose heading is watched and whose clips play (template value).
    engine::Ref<engine::GameObject> m_target;
    /// The clip player on m_target, found at the first frame.
    engine::Ref<engine::ClipPlayer> anim;

protected:
    void Start() override;
    void Update() override;

private:
    bool m_warned = false;
};

}  // namespace visuals
