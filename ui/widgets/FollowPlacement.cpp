/*
 * Turns world points into screen points and screen points into anchored positions, so that a UI
 * element can sit over something in the scene. ScreenOf yields the kind of point that PlaceAt
 * takes, and SceneCanvas and OwnRect look up the canvas and rectangle involved. The caller owns
 * the cache references, so nothing is kept here between calls.
 */
#include "ui/widgets/FollowPlacement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Pelk::follow {

engine::Canvas* SceneCanvas(engine::Ref<engine::Canvas>& cache) {
    if (engine::Canvas* c = cache.Get()) return c;
    // Reached only while the cached reference is empty; as long as no such canvas exists, the
    // search by name is repeated on every call.
    engine::GameObject* go = engine::GameObject::Find("Canvas");
    cache = go ? go->GetComponent<engine::Canvas>() : nullptr;
    return cache.Get();
}

engine::RectTransform* OwnRect(engine::Ref<engine::RectTransform>& cache, const engine::Component& self) {
    if (engine::RectTransform* r = cache.Get()) return r;
    cache = self.GetComponent<engine::RectTransform>();
    return cache.Get();
}

void PlaceAt(engine::RectTransform& rect, engine::Vector2 screenPoint, const engine::Canvas& canvas) {
    engine::Transform* parent = rect.transform()->parent();
    const engine::RectTransform* parentRect =
        parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRect) return;
    engine::Vector2 local;
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, screenPoint,
                                                                         canvas.worldCamera(), local))
        rect.SetAnchoredPosition(local);
}

engine::Vector2 ScreenOf(engine::Vector3 world, engine::Camera* camera, const engine::Canvas* canvas) {
    // This value stays when there is neither a camera nor a canvas. The canvas overload below
    // writes through its last argument, so its return value is not used.
    engine::Vector2 screen{world.x, world.y};
    if (camera)
        screen = engine::RectTransformUtility::WorldToScreenPoint(camera, world);
    else if (canvas)
        engine::RectTransformUtility::WorldToScreenPoint(*canvas, world, screen);
    return screen;
}

}  // namespace Pelk::follow
