/*
 * Draws an arrow between two points and loops a hand along it. Both SetArrow forms go through
 * Place, which converts screen points to the parent's local space and stores them in localPoint1
 * and localPoint2. LoopMoving reads those points as it creates its tweens, so a later placement
 * redirects the running loop without restarting it. DoOnceSymbol lets only the first placement
 * start the loop; OnEnable can start it again and OnDisable kills it.
 */
#include "ui/widgets/UIEditArrow.h"

#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "ui/widgets/FollowPlacement.h"

namespace widgets {

engine::Camera* UIEditArrow::m_camera() const {
    // A camera that reads as null is looked up again on each call, so one that appears later is
    // still found.
    if (engine::Camera* c = m_cameraValue.Get()) return c;
    if (const engine::Canvas* canvas = Pelk::follow::SceneCanvas(canvas_))
        m_cameraValue = canvas->worldCamera();
    return m_cameraValue.Get();
}

engine::Vector2 UIEditArrow::ScreenOf(const engine::Transform& t) const {
    engine::Camera* camera = m_camera();
    return Pelk::follow::ScreenOf(t.position(), camera, Pelk::follow::SceneCanvas(canvas_));
}

bool UIEditArrow::Place(engine::Vector2 screen1, engine::Vector2 screen2, float yset, bool isHero) {
    // Stored before the checks, so the new offset holds even when the points cannot be placed.
    YOffSet = yset;
    engine::Transform* parent = transform()->parent();
    const engine::RectTransform* parentRect =
        parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* own = GetComponent<engine::RectTransform>();
    engine::Vector2 p1, p2;
    engine::Camera* camera = m_camera();
    // p1 and p2 stay local until both conversions succeed, so a failure leaves the previous points
    // and arrow in place.
    if (!parentRect || !own ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, screen1, camera, p1) ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, screen2, camera, p2)) {
        Vorlin::Log::Error("UIEditArrow on " + Vorlin::EngineExtension::GetFullPath(this) +
                           ": the points cannot be placed in the parent rectangle");
        return false;
    }
    localPoint1 = p1;
    localPoint2 = p2;
    // For p1 (0, 0) and p2 (30, 40) the centre is (15, 20), the angle about 53 degrees and the
    // width 50; 57.29578 turns radians into degrees.
    const engine::Vector2 d = p2 - p1;
    transform()->SetLocalPosition({(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0});
    // The arrow lies in the UI plane: +x turned onto the direction about z.
    transform()->SetRotation(engine::Quaternion::Euler({0, 0, std::atan2(d.y, d.x) * 57.29578f}));
    own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, std::sqrt(d.x * d.x + d.y * d.y));
    if (engine::GameObject* tower = Obj_Tower.Get()) tower->SetActive(!isHero);
    if (engine::GameObject* hero = Obj_Hero.Get()) hero->SetActive(isHero);
    return true;
}

void UIEditArrow::SetArrow(engine::RectTransform* s, engine::RectTransform* e, float yset, bool isHero) {
    if (!s || !e) {
        Vorlin::Log::Error("UIEditArrow.SetArrow needs a start and an end");
        return;
    }
    m_start = s->transform();
    m_end = e->transform();
    screenPoint1 = ScreenOf(*s->transform());
    screenPoint2 = ScreenOf(*e->transform());
    Place(screenPoint1, screenPoint2, yset, isHero);
    if (!DoOnceSymbol) {
        StartRoutine(WaitDo());
        DoOnceSymbol = true;
    }
}

void UIEditArrow::SetArrowWithScreenPos(engine::Vector2 screen, engine::RectTransform* e, float yset,
                                        bool isHero) {
    if (!e) {
        Vorlin::Log::Error("UIEditArrow.SetArrowWithScreenPos needs an end");
        return;
    }
    // The screen point is used once and not kept: screenPoint1, screenPoint2, m_start and m_end
    // still describe the last SetArrow.
    Place(screen, ScreenOf(*e->transform()), yset, isHero);
    // Moves the hand at once but does not activate it, unlike WaitDo; ShowTips can do that, and
    // only once DoOnceSymbol is set.
    if (!DoOnceSymbol) {
        LoopMoving();
        DoOnceSymbol = true;
    }
}

void UIEditArrow::ShowTips() {
    engine::GameObject* tips = UiTips.Get();
    if (tips && DoOnceSymbol && !tips->activeSelf()) tips->SetActive(true);
}

void UIEditArrow::HideTips() {
    engine::GameObject* tips = UiTips.Get();
    if (tips && tips->activeSelf()) tips->SetActive(false);
}

void UIEditArrow::PlayClip(bool forward) {
    engine::ClipPlayer* player = Anim_Tips.Get();
    if (!player) return;
    engine::ClipState* state = player->Play(kClip);
    if (!state) return;
    // Backward play has to begin at the clip's end, since at time 0 nothing would be left to play.
    state->SetTime(forward ? 0.f : state->length());
    state->SetSpeed(forward ? 1.f : -1.f);
}

void UIEditArrow::LoopMoving() {
    engine::GameObject* tips = UiTips.Get();
    if (!tips) return;
    engine::Transform* hand = tips->transform();
    // One loop at a time: two would pull the hand back and forth.
    engine::Tween::KillTweensOf(hand, false);
    PlayClip(true);
    hand->SetLocalPosition({localPoint1.x, localPoint1.y, 0});
    const engine::Ref<UIEditArrow> self = this;
    // Evaluated anew for each tween, so the rest aims at a point 2 that changed meanwhile. With
    // localPoint2 (200, 50) and YOffSet 30 the hand goes to (200, 80).
    auto end = [self] {
        const UIEditArrow* a = self.Get();
        return a ? engine::Vector3{a->localPoint2.x, a->localPoint2.y + a->YOffSet, 0} : engine::Vector3{};
    };
    engine::Tween* there = engine::Tween::LocalMove(hand, end(), 2.f);
    if (!there) return;
    // The arrow and the hand are resolved again in the callbacks, so the loop simply ends if
    // either is destroyed.
    there->SetDelay(0.3f)->OnComplete([self, end] {
        UIEditArrow* a = self.Get();
        engine::GameObject* t = a ? a->UiTips.Get() : nullptr;
        if (!t) return;
        a->PlayClip(false);
        // The hand rests at the end point while the clip runs back, then the loop starts again.
        engine::Tween* rest = engine::Tween::LocalMove(t->transform(), end(), 0.3f);
        if (rest)
            rest->SetDelay(0.3f)->OnComplete([self] {
                if (UIEditArrow* again = self.Get()) again->LoopMoving();
            });
    });
}

engine::Routine UIEditArrow::WaitDo() {
    // A missing hand gets one extra frame to be assigned; if it is still unset after the second
    // that follows, the routine ends without a loop.
    if (UiTips.IsNull()) co_await engine::NextFrame{};
    co_await engine::WaitSeconds{1.f};
    engine::GameObject* tips = UiTips.Get();
    if (!tips) co_return;
    // The points are read after the waits, so the hand starts from the latest placement.
    tips->transform()->SetLocalPosition({localPoint1.x, localPoint1.y, 0});
    if (!tips->activeSelf()) tips->SetActive(true);
    LoopMoving();
}

void UIEditArrow::OnEnable() {
    const engine::Transform* parent = transform()->parent();
    // Looks only at the own flags of this object and its direct parent, not at ancestors further
    // up.
    if ((!parent || parent->gameObject()->activeSelf()) && gameObject()->activeSelf()) StartRoutine(WaitDo());
}

void UIEditArrow::OnDisable() {
    HideTips();
    // Each lap is started by the completion of the previous lap's last tween, so killing the
    // tweens breaks the chain.
    if (engine::GameObject* tips = UiTips.Get()) engine::Tween::KillTweensOf(tips->transform(), false);
}

}  // namespace widgets
