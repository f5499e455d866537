// One numbered brick: it shows its hit points as text and as a colour of a fixed ramp, loses them when a
// ball touches it, flashes and plays a hit sound, and on death goes back to the pool with a burst, a sound
// and a camera shake.
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/physics2d/IContactHandler2D.h"

namespace engine {
class Material;
class TextMesh;
}  // namespace engine

namespace BattleBrick {

class Brick : public engine::Behaviour, public engine::IContactHandler2D {
public:
    static constexpr const char* kTypeName = "BattleBrick.Brick";

    /// Cell index x + 8 * y - 8.
    int m_index = 0;
    /// The text on the first child.
    engine::Ref<engine::TextMesh> m_textNum;
    /// Hit points left.
    int m_num = 0;
    int m_XIndex = 0;
    int m_YIndex = 0;
    /// The kind: template "Brick<type>"; kinds above 1 carry the coloured renderer on their second child.
    int m_type = 0;
    /// Its own material, coloured by the ramp and flashed.
    engine::Ref<engine::Material> material;
    bool m_dead = false;
    /// "_Metallic" over time for the hit flash (editor-set).
    engine::AnimationCurve m_animCurve;
    /// Seconds between two hit sounds. Default 0.1.
    float m_audioInterval = 0.1f;
    bool m_canPlayAudio = true;
    float m_audioTimeTemp = 0;
    bool m_isPlayHitEffect = false;
    float m_playHitEffectTime = 0;

    static const engine::Color BaseColor1, BaseColor2, BaseColor3, BaseColor4, BaseColor5, BaseColor6,
        BaseColor7;

    void Set(int num, int xIndex, int yIndex, int type);
    void MoveDown(float moveTime);
    /// Adds chgNum to the hit points (the score takes |chgNum|); at 0 or below the brick dies.
    void ChgNum(int chgNum);
    /// Dies at once; the score takes the hit points left.
    void OneKill();
    /// Back to the pool without event, score or shake; with bombEffect a burst where it stood.
    void BackToDispose(bool bombEffect);
    static engine::Color GetBrickColor(int num);
    void ChgMeTallic() {}

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

protected:
    void Update() override;

private:
    void ShowNum();
    void StartHitEffect();
    void StopHitEffect();
    void Die();
};

}  // namespace BattleBrick
