// The tutorial hint for dragging a unit into place: an arrow between two points and a hand that drags along
// it again and again.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Canvas;
class ClipPlayer;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace widgets {

/// Its own rectangle is the arrow, stretched from point 1 to point 2 in its parent rectangle's space, with
/// the tower or the hero icon on it. The hand (`UiTips`) loops: the clip "FingerDragTower" forward, a move
/// from point 1 to point 2 (raised by `YOffSet`) over 2 s after 0.3 s, then the clip backward and, after
/// 0.3 s, 0.3 s more at the end point; 2.9 s a cycle. The first placement starts the loop; a loop started
/// while another runs (enabling and the first placement in one frame, say) replaces it.
class UIEditArrow : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UIEditArrow";
    static constexpr const char* kClip = "FingerDragTower";

    /// A cache, filled on use.
    mutable engine::Ref<engine::Camera> m_cameraValue;
    engine::Vector2 localPoint1, localPoint2;
    engine::Vector2 screenPoint1, screenPoint2;
    engine::Ref<engine::GameObject> UiTips;
    engine::Ref<engine::GameObject> Obj_Tower;
    engine::Ref<engine::GameObject> Obj_Hero;
    engine::Ref<engine::ClipPlayer> Anim_Tips;
    bool DoOnceSymbol = false;
    float YOffSet = 0;
    engine::Ref<engine::Transform> m_start, m_end;

    /// The world camera of the canvas on the scene object named "Canvas" (none for a screen overlay).
    engine::Camera* m_camera() const;

    void SetArrow(engine::RectTransform* s, engine::RectTransform* e, float yset, bool isHero);
    void SetArrowWithScreenPos(engine::Vector2 screen, engine::RectTransform* e, float yset, bool isHero);
    void ShowTips();
    void HideTips();
    void LoopMoving();
    engine::Routine WaitDo();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Place(engine::Vector2 screen1, engine::Vector2 screen2, float yset, bool isHero);
    engine::Vector2 ScreenOf(const engine::Transform& t) const;
    void PlayClip(bool forward);

    mutable engine::Ref<engine::Canvas> canvas_;
};

}  // namespace widgets
