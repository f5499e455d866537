/*
 * Finds the graphics under a screen point and orders them topmost first. CollectHits ranks the
 * live root canvases from bottom to top, then walks each hierarchy in drawing order, carrying down
 * the raycaster that covers the current branch. Graphics that pass the tests become hits, sorted
 * at the end by canvas rank and draw index. AppendResults turns them into raycast results, which
 * is how a GraphicRaycaster answers the event system.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void GraphicRaycaster::OnEnable() {
    BaseRaycaster::OnEnable();
    EventSystem::Get();  // pointer events start with the first thing they can hit
}

Camera* GraphicRaycaster::eventCamera() const {
    // A nested canvas answers with its root's camera; without a canvas on this object the result
    // is null.
    const Canvas* canvas = GetComponent<Canvas>();
    const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    return root ? root->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    uidetail::AppendResults(eventData, this, results);
}

namespace uidetail {

namespace {

bool IsLiveCanvas(const GameObject* go) {
    Canvas* c = go->GetComponent<Canvas>();
    return c && c->isActiveAndEnabled();
}

bool Admits(const GraphicRaycaster* cover, HitScope scope, const GraphicRaycaster* only) {
    // In this scope `only` plays no part: an uncovered graphic passes, and one under a disabled
    // raycaster does not.
    if (scope == HitScope::AnyCanvas) return !cover || cover->isActiveAndEnabled();
    return cover && cover->isActiveAndEnabled() && (!only || cover == only);
}

}  // namespace

void CollectHits(Vector2 screen, HitScope scope, const GraphicRaycaster* only, std::vector<UIHit>& out) {
    std::vector<Canvas*> all;
    GameObject::FindObjectsOfType(all);
    std::vector<Canvas*> roots;
    // Nested canvases are left out here because the walk reaches them from their root, where they
    // share its rank and draw counter.
    for (Canvas* c : all)
        if (c->isActiveAndEnabled() && RootCanvasOf(*c->transform()) == c) roots.push_back(c);
    // Bottom first, so that the rank grows toward the top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderMode() == RenderMode::ScreenSpaceOverlay;
        const bool bo = b->renderMode() == RenderMode::ScreenSpaceOverlay;
        // An overlay canvas ranks above the others whatever their sorting order: overlay with
        // order 0 beats a camera canvas with order 10. Ties keep the order in which they were
        // found.
        if (ao != bo) return bo;
        return a->sortingOrder() < b->sortingOrder();
    });

    // The caller's vector may already hold hits; only those added from here on are sorted.
    const size_t first = out.size();
    struct Item {
        Transform* t;
        GraphicRaycaster* cover;
    };
    std::vector<Item> stack;
    std::vector<Graphic*> graphics;
    for (size_t rank = 0; rank < roots.size(); ++rank) {
        Canvas* root = roots[rank];
        ScreenLine line;
        Camera* camera = root->eventCamera();
        if (!LineThroughCanvas(*root, screen, camera, line)) continue;
        int drawIndex = 0;
        stack.assign(1, {root->transform(), nullptr});
        while (!stack.empty()) {
            auto [t, cover] = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            // Leaving before the children are pushed skips the whole branch.
            if (!go->activeInHierarchy()) continue;
            if (go->GetComponent<Canvas>()) {
                if (t != root->transform() && !IsLiveCanvas(go)) continue;
                // The nearest raycaster replaces the inherited one even when it is disabled, so a
                // disabled one shuts off its own branch under a live parent.
                if (auto* own = go->GetComponent<GraphicRaycaster>()) cover = own;
            }
            graphics.clear();
            go->GetComponents(graphics);
            for (Graphic* g : graphics) {
                // Counted before any test, so skipped graphics still use up an index: if the
                // second of three is no raycast target, the others keep 0 and 2.
                const int index = drawIndex++;
                if (!g->isActiveAndEnabled() || !g->raycastTarget() || !Admits(cover, scope, only)) continue;
                const RectTransform* rt = g->rectTransform();
                Vector3 local;
                // The order matters: `rt` is checked before its rectangle is read, and `local`
                // must be filled before Contains uses it. The filter walk up the parents comes
                // last, for points already inside.
                if (!rt || !CanvasGroup::AllowsRaycasts(go) || !MeetPlane(*t, line, local) ||
                    !rt->rect().Contains({local.x, local.y}) || !g->Raycast(screen, camera))
                    continue;
                UIHit hit;
                hit.graphic = g;
                hit.module = cover;
                hit.canvasRank = static_cast<int>(rank);
                hit.drawIndex = index;
                hit.sortingOrder = root->sortingOrder();
                hit.worldPosition = t->TransformPoint(local);
                // For other lines the distance stays 0.
                if (line.forwardOnly) hit.distance = Vector3::Distance(line.origin, hit.worldPosition);
                out.push_back(hit);
            }
            const auto& children = t->children();
            // Pushed in reverse because the stack pops the last entry first: children A, B, C go
            // in as C, B, A and are visited as A, B, C, each with its subtree before the next
            // sibling.
            for (size_t i = children.size(); i-- > 0;)
                stack.push_back({children[i], cover});
        }
    }
    std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(), [](const UIHit& a, const UIHit& b) {
        if (a.canvasRank != b.canvasRank) return a.canvasRank > b.canvasRank;
        return a.drawIndex > b.drawIndex;
    });
}

void AppendResults(const PointerEventData& e, const GraphicRaycaster* only,
                   std::vector<RaycastResult>& results) {
    std::vector<UIHit> hits;
    CollectHits(e.position, HitScope::Raycasters, only, hits);
    for (const UIHit& h : hits) {
        RaycastResult r;
        r.gameObject = h.graphic->gameObject();
        r.module = h.module;
        r.distance = h.distance;
        // Numbering follows on from earlier raycasters: with three results present, the first new
        // one gets index 3.
        r.index = static_cast<int>(results.size());
        r.depth = h.drawIndex;
        r.sortingOrder = h.sortingOrder;
        r.worldPosition = h.worldPosition;
        r.screenPosition = e.position;
        results.push_back(r);
    }
}

}  // namespace uidetail

}  // namespace engine
