/*
 * Turns finger movement into camera movement spread over several frames. dragMove and pinchMove
 * only check limits and add to the pending amounts dragOff and pinchOff; LateUpdate takes a share
 * of each per frame, moves or zooms the camera, and carries the drag plane and the loaded sea
 * along with originLookPos. Awake must first find ProjManager and SeaLoadManager on the sea
 * object, because the limits and the start pose are copied from the former.
 */
#include "world/map/CameraController.h"

#include "world/map/InstanceSlot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "world/map/Config.h"
#include "world/map/ProjManager.h"
#include "world/sea/SeaLoadManager.h"
#include "world/touch/UIEventController.h"

namespace world {

namespace {
InstanceSlot<CameraController> g_inst;
}

CameraController* CameraController::inst() {
    return g_inst.Get();
}

void CameraController::Awake() {
    engine::GameObject* sea = engine::GameObject::Find("SeaManager");
    ProjManager* pm = sea ? sea->GetComponent<ProjManager>() : nullptr;
    // Each test relies on the ones before it: `sea` is dereferenced only once it is known to
    // exist.
    const char* missing = !sea                                   ? "the scene has no SeaManager object"
                          : !pm                                  ? "SeaManager has no ProjManager"
                          : !sea->GetComponent<SeaLoadManager>() ? "SeaManager has no SeaLoadManager"
                          : !GetComponent<engine::Camera>()      ? "it is not on a camera"
                                                                 : nullptr;
    if (missing) {
        engine::Debug::LogError(std::string("CameraController: ") + missing +
                                "; the camera stays where it is");
        SetEnabled(false);
        return;
    }
    // Published only after the checks, so inst() never returns a camera that failed its set-up.
    g_inst.Set(this);
    manager = pm;
    plane = pm->dragPlane;
    if (engine::Transform* p = plane.Get())
        p->gameObject()->SetActive(true);
    else
        engine::Debug::LogWarning(
            "CameraController: ProjManager.dragPlane is not set; drags will not hit the sea");

    originLookPos = pm->cameraLookPos;
    engine::Transform* t = transform();
    t->SetRotation(engine::Quaternion::Euler(pm->cameraRotation));
    // Needs the rotation set just before. With forward (0, -1, 0) and distance 30 the camera sits
    // 30 above the look point.
    nowOff = -t->forward() * pm->DistanceOfCameraToSea;
    t->SetPosition(originLookPos + nowOff);

    leftRange = -pm->CameraLeftLimitDis;
    rightRange = pm->CameraRightLimitDis;
    forwardRange = -pm->CameraForwardLimitDis;
    backRange = pm->CameraBackLimitDis;
    farRange = pm->CameraFarLimitDis;
    nearRange = -pm->CameraNearLimitDis;
    originSize = GetComponent<engine::Camera>()->orthographicSize();
    UpdateSea();
}

void CameraController::OnDestroy() {
    g_inst.Clear(this);
}

void CameraController::dragMove(engine::Vector2 delta, float speed) {
    if (!checkCanMove()) return;
    engine::Vector3 d(delta.x, 0, delta.y);
    const float a = d.x, b = d.z;
    const float pad = Config::CameraPadding;
    leftrightRange += a;
    // Only a step that leads further out is refused, so a drag past the limit can still come back.
    // With a limit of 30 and padding 0.5, a step from 30.4 to 30.6 is dropped whole while the
    // other axis still moves.
    if ((a < 0 && leftrightRange < leftRange - pad) || (a > 0 && leftrightRange > rightRange + pad)) {
        leftrightRange -= a;
        d.x = 0;
    }
    forwardbackRange += b;
    if ((b < 0 && forwardbackRange < forwardRange - pad) || (b > 0 && forwardbackRange > backRange + pad)) {
        forwardbackRange -= b;
        d.z = 0;
    }
    weight = speed;
    // Subtracted because the camera goes against the finger, which makes the map appear to follow
    // it.
    dragOff.x -= d.x;
    dragOff.z -= d.z;
}

void CameraController::pinchMove(float x) {
    if (!checkCanMove()) return;
    farnearRange += x;
    const float pad = Config::CameraPadding;
    if (farnearRange < nearRange - pad || farnearRange > farRange + pad)
        farnearRange -= x;
    else
        pinchOff += x;
}

void CameraController::setLookPos(engine::Vector3 pos) {
    originLookPos.x = pos.x;
    originLookPos.z = pos.z;
    // A pending drag would otherwise go on shifting the look point away from `pos`.
    dragOff = {};
    if (engine::Transform* p = plane.Get()) p->SetPosition(originLookPos);
}

void CameraController::addLookPos(engine::Vector3 off) {
    originLookPos += off;
}

void CameraController::LateUpdate() {
    engine::Transform* t = transform();
    // A weight of 0.1 turns a drag of 1 into steps of 0.1, 0.09, 0.081 and so on; a rest shorter
    // than 0.1 stays in dragOff and joins the next drag.
    if (dragOff.SqrMagnitude() >= 0.01f) {
        const engine::Vector3 step = dragOff * std::clamp(weight, 0.f, 1.f);
        t->SetPosition(t->position() + step);
        originLookPos += step;
        dragOff -= step;
    }
    if (engine::Transform* p = plane.Get()) p->SetPosition(originLookPos);

    // The pinch springs back into its limits once the last finger on the map has lifted.
    if (UIEventController* touch = UIEventController::inst(); touch && touch->checkFingerDown() == 0) {
        float overshoot = 0;
        if (farnearRange < nearRange) {
            overshoot = farnearRange - nearRange;
            farnearRange = nearRange;
        } else if (farnearRange > farRange) {
            overshoot = farnearRange - farRange;
            farnearRange = farRange;
        }
        // Corrects the pending zoom by what the sum was cut: at 5.4 with limit 5, 0.4 leaves both,
        // so the camera eases back to the limit.
        pinchOff -= overshoot;
    }

    if (std::fabs(pinchOff) >= 0.0001f) {
        const float k = pinchOff * weight;
        ProjManager* pm = ProjManager::inst();
        if (engine::Camera* cam = engine::Camera::main()) {
            if (!pm || pm->Is2DCamera)
                cam->SetOrthographicSize(cam->orthographicSize() + k);
            else
                cam->transform()->SetPosition(cam->transform()->position() - cam->transform()->forward() * k);
        }
        // Runs without a main camera too, so old pinches do not pile up and jump in later.
        pinchOff -= k;
    }
    UpdateSea();
}

void CameraController::UpdateSea() {
    if (SeaLoadManager* sea = SeaLoadManager::inst()) sea->UpdateSeaByPos(originLookPos);
}

}  // namespace world
