/*
 * Follows touches from frame to frame by finger id. OnFrameBegin builds the new list in m_next
 * while Find still reads the previous frame from m_fingers, and then swaps the two. The centre
 * functions average whatever list they are given, so a filtered choice works as well.
 */
#include "engine/input/Fingers.h"

#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"

namespace engine {

Fingers* Fingers::Get() {
    return Player::CurrentSystem<Fingers>(true);
}

const Finger* Fingers::Find(int index) const {
    for (const Finger& f : m_fingers)
        if (f.index == index) return &f;
    return nullptr;
}

void Fingers::OnFrameBegin() {
    m_next.clear();
    const float dt = Time::unscaledDeltaTime();
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        const Finger* before = Find(t.fingerId);
        Finger f;
        // A finger that was lifted last frame, or a touch that has just begun, starts afresh, so a
        // reused id inherits neither start point nor age.
        if (before && !before->up && t.phase != TouchPhase::Began) {
            f = *before;
            f.lastScreenPosition = before->screenPosition;
            f.age += dt;
        } else {
            f.index = t.fingerId;
            // A finger first seen in a later phase is traced back by one move: at x = 120 with a
            // delta of 5 it starts at 115.
            f.startScreenPosition = t.phase == TouchPhase::Began ? t.position : t.position - t.deltaPosition;
            f.lastScreenPosition = f.startScreenPosition;
            f.startedOverGui = UIHitTest::IsOverUI(f.startScreenPosition);
        }
        f.screenPosition = t.position;
        f.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        m_next.push_back(f);
    }
    m_fingers.swap(m_next);
}

Vector2 Fingers::GetScreenCenter(const std::vector<Finger>& fingers) {
    Vector2 sum;
    for (const Finger& f : fingers)
        sum = sum + f.screenPosition;
    return fingers.empty() ? Vector2{} : sum / float(fingers.size());
}

Vector2 Fingers::GetLastScreenCenter(const std::vector<Finger>& fingers) {
    Vector2 sum;
    for (const Finger& f : fingers)
        sum = sum + f.lastScreenPosition;
    return fingers.empty() ? Vector2{} : sum / float(fingers.size());
}

}  // namespace engine
