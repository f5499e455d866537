/*
 * Places a UI rectangle at the screen position of a scene object. Follow projects the target
 * through the main camera, optionally pushes the point inward so that the rectangle fits the
 * screen, and hands it to PlaceAt. The canvas, rectangle and camera are looked up on use and
 * cached, and Follow does nothing while one of them or the target is missing.
 */
#include "ui/widgets/UIFollowTarget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/widgets/FollowPlacement.h"

namespace Pelk {

engine::Canvas* UIFollowTarget::canvas() {
    return follow::SceneCanvas(canvasValue);
}

engine::RectTransform* UIFollowTarget::rect() {
    return follow::OwnRect(rectValue, *this);
}

engine::Camera* UIFollowTarget::mainCamera() {
    // The cache is used while its camera exists; a failed search is repeated on the next call.
    if (engine::Camera* c = mainCameraValue.Get()) return c;
    if (cameraPath.empty()) {
        mainCameraValue = engine::Camera::main();
    } else {
        engine::GameObject* go = engine::GameObject::Find(cameraPath);
        mainCameraValue = go ? go->GetComponent<engine::Camera>() : nullptr;
    }
    return mainCameraValue.Get();
}

void UIFollowTarget::Follow() {
    engine::Transform* followed = target.Get();
    engine::Canvas* c = canvas();
    engine::RectTransform* own = rect();
    engine::Camera* camera = mainCamera();
    if (!followed || !c || !own || !camera) return;
    // adjustModelPos is a world offset added before projection and adjustPos a screen offset added
    // after it, so a perspective camera scales only the first with distance.
    const engine::Vector3 projected = camera->WorldToScreenPoint(followed->position() + adjustModelPos);
    engine::Vector2 screen{projected.x + adjustPos.x, projected.y + adjustPos.y};
    if (limitInScreen) {
        const engine::Transform* root = c->transform()->root();
        const engine::Bounds b =
            engine::RectTransformUtility::CalculateRelativeRectTransformBounds(*root, *own->transform());
        const engine::Matrix4x4 toWorld = c->transform()->localToWorldMatrix();
        engine::Camera* uiCamera = c->worldCamera();
        const engine::Vector2 lo =
            engine::RectTransformUtility::WorldToScreenPoint(uiCamera, toWorld.MultiplyPoint(b.min()));
        const engine::Vector2 hi =
            engine::RectTransformUtility::WorldToScreenPoint(uiCamera, toWorld.MultiplyPoint(b.max()));
        // fabs keeps the half sizes positive when the projected corners come out in reverse order.
        const float halfWidth = std::fabs(hi.x - lo.x) / 2;
        const float halfHeight = std::fabs(hi.y - lo.y) / 2;
        const float width = float(engine::Screen::width()), height = float(engine::Screen::height());
        // On a screen 1000 wide with a half width of 50, x = 980 becomes 950. If both sides
        // overflow, the low edge wins because it is tested first.
        if (screen.x - halfWidth < 0)
            screen.x = halfWidth;
        else if (screen.x + halfWidth > width)
            screen.x = width - halfWidth;
        if (screen.y - halfHeight < 0)
            screen.y = halfHeight;
        else if (screen.y + halfHeight > height)
            screen.y = height - halfHeight;
    }
    follow::PlaceAt(*own, screen, *c);
}

}  // namespace Pelk
