/*
 * Turns a stored world point into a screen position through the main camera and hands the pixels
 * to the shared follow helpers, which also find the canvas and the own rectangle.
 */
#include "ui/widgets/UIFollowVector.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/FollowPlacement.h"

namespace Pelk {

void UIFollowVector::Follow() {
    if (!target) return;
    engine::Canvas* c = follow::SceneCanvas(canvasValue);
    engine::RectTransform* own = follow::OwnRect(rectValue, *this);
    // Looked up again whenever the kept handle is empty, so a destroyed camera is replaced on a
    // later call.
    if (mainCameraValue.IsNull()) mainCameraValue = engine::Camera::main();
    engine::Camera* camera = mainCameraValue.Get();
    if (!c || !own || !camera) return;
    const engine::Vector3 p = camera->WorldToScreenPoint(*target);
    follow::PlaceAt(*own, {p.x, p.y}, *c);
}

}  // namespace Pelk
