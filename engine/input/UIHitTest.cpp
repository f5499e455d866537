/*
 * Builds the pointer tests on one hit collection: RaycastAll gathers the graphics, Topmost takes
 * the first of them, and IsOverUI asks whether there was one. Topmost depends on CollectHits
 * delivering the topmost graphic first.
 */
#include "engine/input/UIHitTest.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool UIHitTest::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPosition) {
    return RectTransformUtility::RectangleContainsScreenPoint(rect, screenPosition, nullptr);
}

// Appends without clearing `hits`, so a caller reusing a vector keeps its earlier entries.
void UIHitTest::RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits) {
    std::vector<uidetail::UIHit> found;
    uidetail::CollectHits(screenPosition, uidetail::HitScope::AnyCanvas, nullptr, found);
    for (const uidetail::UIHit& h : found)
        hits.push_back(h.graphic);
}

GameObject* UIHitTest::Topmost(Vector2 screenPosition) {
    std::vector<Graphic*> hits;
    RaycastAll(screenPosition, hits);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

bool UIHitTest::IsOverUI(Vector2 screenPosition) {
    return Topmost(screenPosition) != nullptr;
}

}  // namespace engine
