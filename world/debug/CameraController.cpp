/*
 * Moves the battle camera from keyboard and mouse in one of two modes. Update handles the mode
 * switch first, then runs FreeStep or NormalStep, so a switch already takes effect in the same
 * frame. Free mode moves the "BattleCamera" rig itself, while normal mode turns the main camera's
 * grandparent and changes the field of view. Scene objects are looked up by name on use, and a
 * missing one skips its part.
 */
#include "world/debug/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/CameraShake.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace Battle {

namespace {
using engine::Input;
using engine::KeyCode;

engine::Canvas* UiCanvas() {
    engine::GameObject* go = engine::GameObject::Find("UI/Canvas");
    return go ? go->GetComponent<engine::Canvas>() : nullptr;
}
bool Held(KeyCode a, KeyCode b) {
    return Input::GetKey(a) || Input::GetKey(b);
}
}  // namespace

void CameraController::Update() {
    if (Input::GetKeyDown(KeyCode::F4)) {
        isFreeMode = !isFreeMode;
        if (engine::GameObject* rig = engine::GameObject::Find("BattleCamera")) {
            engine::Transform* t = rig->transform();
            // Both directions of the switch start from a neutral rig, which drops the position and
            // turns gathered in free flight.
            t->SetLocalPosition(engine::Vector3::zero());
            t->SetLocalRotation(engine::Quaternion::identity());
            if (t->childCount() > 0) {
                engine::Transform* child = t->GetChild(0);
                child->SetLocalRotation(engine::Quaternion::identity());
                if (auto* shake = child->gameObject()->GetComponent<engine::CameraShaker>())
                    shake->SetEnabled(!isFreeMode);
            }
        }
        // The canvas is hidden on entering free mode and not shown again on leaving; Q in
        // NormalStep switches it back.
        if (isFreeMode)
            if (engine::Canvas* canvas = UiCanvas()) canvas->SetEnabled(false);
    }
    if (isFreeMode)
        FreeStep();
    else
        NormalStep();
    if (Input::GetKeyDown(KeyCode::Space))
        engine::Time::SetTimeScale(engine::Time::timeScale() > 0 ? 0.f : 1.f);
}

void CameraController::FreeStep() {
    engine::GameObject* rig = engine::GameObject::Find("BattleCamera");
    if (!rig) return;
    engine::Transform* t = rig->transform();
    // Steps are per frame and not scaled by time, so flight goes on while Space has stopped the
    // game. Opposite keys cancel out.
    const float s = keyBoardMoveSpeed;
    if (Held(KeyCode::A, KeyCode::LeftArrow)) t->Translate({-s, 0, 0});
    if (Held(KeyCode::D, KeyCode::RightArrow)) t->Translate({s, 0, 0});
    if (Held(KeyCode::W, KeyCode::UpArrow)) t->Translate({0, 0, s});
    if (Held(KeyCode::S, KeyCode::DownArrow)) t->Translate({0, 0, -s});
    if (Input::GetKey(KeyCode::E)) t->Translate({0, s, 0}, true);
    if (Input::GetKey(KeyCode::Q)) t->Translate({0, -s, 0}, true);

    float w = Input::mouseScrollDelta().y;
    if (w != 0) {
        w *= zoomSpeed;
        distance -= w;
        t->Translate({0, 0, w});
    }
    const engine::Vector3 mouse = Input::mousePosition();
    if (Input::GetMouseButton(1)) {
        newMosuePos = mouse;
        // Sideways motion turns the rig and vertical motion tilts its child, so the two do not add
        // up to a roll. With rotSpeed 0.2, a move of 10 pixels turns by 2.
        t->Rotate({0, rotSpeed * (mouse.x - oldMousePos.x), 0});
        if (t->childCount() > 0) t->GetChild(0)->Rotate({rotSpeed * (mouse.y - oldMousePos.y), 0, 0});
    }
    // Stored with the button up as well, so a drag that starts later measures from the latest
    // pointer position.
    oldMousePos = mouse;
}

void CameraController::NormalStep() {
    engine::Camera* c = engine::Camera::main();
    if (!c) return;
    // Left wins when both arrows are held. Turning the grandparent swings the camera around that
    // object's origin.
    const float a = Input::GetKey(KeyCode::LeftArrow)    ? rotateSensitivity
                    : Input::GetKey(KeyCode::RightArrow) ? -rotateSensitivity
                                                         : 0.f;
    if (std::fabs(a) > 0.01f) {
        engine::Transform* parent = c->transform()->parent();
        engine::Transform* grand = parent ? parent->parent() : nullptr;
        if (!grand) return;  // a camera outside a rig: this frame's zoom and UI switch go too
        grand->Rotate({0, a, 0});
    }
    // The arrows override the wheel, and just the sign of z counts below, so a fast scroll zooms
    // no further than a slow one. From 59 with scaleSensitivity 1 and a maximum of 60, a step out
    // gives 61, cut to 60.
    const float z = Input::GetKey(KeyCode::UpArrow)     ? -1.f
                    : Input::GetKey(KeyCode::DownArrow) ? 1.f
                                                        : Input::mouseScrollDelta().y;
    if (z < 0)
        c->SetFieldOfView(std::min(c->fieldOfView() + 2 * scaleSensitivity, fieldOfViewMax));
    else if (z > 0)
        c->SetFieldOfView(std::max(c->fieldOfView() - 2 * scaleSensitivity, fieldOfViewMin));
    if (Input::GetKeyDown(KeyCode::Q))
        if (engine::Canvas* canvas = UiCanvas()) canvas->SetEnabled(!canvas->enabled());
}

}  // namespace Battle
