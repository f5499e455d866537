/*
 * Turns changes in a target's heading into left or right turn clips, measuring each frame against
 * the heading at which the last turn was noticed.
 */
#include "battle/visuals/RotateAnim.h"

#include "battle/units/BattleLog.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace visuals {

void RotateAnim::Start() {
    engine::GameObject* target = m_target.Get();
    if (!target) {
        Battle::BattleLog::Warn("RotateAnim on \"" + gameObject()->GetName() +
                                "\": no target; no turn clips");
        // Update checks the same flag, so a target set later without a clip player brings no
        // second warning.
        m_warned = true;
        return;
    }
    startRotateY = target->transform()->eulerAngles().y;
    anim = target->GetComponent<engine::ClipPlayer>();
}

void RotateAnim::Update() {
    engine::GameObject* target = m_target.Get();
    if (!target) return;
    // Headings do not wrap: turning from 359 to 1 degree reads as a turn to the left.
    const float y = target->transform()->eulerAngles().y;
    const char* clip = nullptr;
    if (y > startRotateY + kThreshold)
        clip = rightAnim.c_str();
    else if (y < startRotateY - kThreshold)
        clip = leftAnim.c_str();
    else
        return;
    // The reference moves just when a turn is noticed, so slow turning adds up over frames until
    // it exceeds kThreshold.
    startRotateY = y;
    if (engine::ClipPlayer* player = anim.Get()) {
        player->Play(clip);
    } else if (!m_warned) {
        Battle::BattleLog::Warn("RotateAnim on \"" + gameObject()->GetName() +
                                "\": its target has no clip player");
        m_warned = true;
    }
}

}  // namespace visuals
