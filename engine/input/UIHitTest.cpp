#include "engine/input/UIHitTest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Line {
    Vector3 origin, direction;  // world space
    bool forwardOnly = false;   // a camera ray does not reach behind the camera
};

bool IsLiveCanvas(const GameObject* go) {
    Canvas* c = go->GetComponent<Canvas>();
    return c && c->isActiveAndEnabled();
}

// The canvas whose mode and scale decide how the screen maps onto this object: the outermost canvas above
// it. Null when a canvas on the way is disabled (it hides its subtree) or there is none.
Canvas* RootCanvas(const GameObject* go) {
    Canvas* root = nullptr;
    for (Transform* t = go->transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            if (!c->isActiveAndEnabled()) return nullptr;
            root = c;
        }
    }
    return root;
}

bool ScreenLine(const Canvas& canvas, Vector2 screen, Line& out) {
    if (canvas.renderMode() == RenderMode::WorldSpace) {
        const Camera* cam = Camera::main();
        if (!cam) return false;
        const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
        out = {ray.origin, ray.direction, true};
        return true;
    }
    const RectTransform* rt = canvas.rectTransform();
    if (!rt) return false;
    const Rect r = rt->rect();
    const float s = canvas.scaleFactor();
    const Transform* t = canvas.transform();
    out = {t->TransformPoint({screen.x / s + r.x, screen.y / s + r.y, 0}),
           t->TransformDirection(Vector3::forward()), false};
    return true;
}

bool Hits(const RectTransform& rect, const Line& line) {
    const Transform* t = rect.transform();
    const Vector3 scale = t->lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;  // flattened away: nothing to touch
    // The line in the rectangle's own space, met with its plane z = 0.
    const Vector3 o = t->InverseTransformPoint(line.origin);
    const Vector3 d = t->InverseTransformPoint(line.origin + line.direction) - o;
    float k = 0;
    if (std::fabs(d.z) > 1e-6f)
        k = -o.z / d.z;
    else if (std::fabs(o.z) > 1e-4f)
        return false;  // parallel to the plane and off it
    if (line.forwardOnly && k < 0) return false;
    const Vector3 p = o + d * k;
    return std::isfinite(p.x) && std::isfinite(p.y) && rect.rect().Contains({p.x, p.y});
}

struct Candidate {
    Graphic* graphic;
    int canvasRank;
    int drawIndex;
};

}  // namespace

bool UIHitTest::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPosition) {
    const GameObject* go = rect.gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    Canvas* canvas = RootCanvas(go);
    Line line;
    return canvas && ScreenLine(*canvas, screenPosition, line) && Hits(rect, line);
}

void UIHitTest::RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits) {
    std::vector<Canvas*> all;
    GameObject::FindObjectsOfType(all);
    std::vector<Canvas*> roots;
    for (Canvas* c : all)
        if (c->isActiveAndEnabled() && RootCanvas(c->gameObject()) == c) roots.push_back(c);
    // Bottom first, so that the rank grows toward the top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderMode() == RenderMode::ScreenSpaceOverlay;
        const bool bo = b->renderMode() == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) return bo;
        return a->sortingOrder() < b->sortingOrder();
    });

    std::vector<Candidate> found;
    std::vector<Transform*> stack;
    std::vector<Graphic*> graphics;
    for (size_t rank = 0; rank < roots.size(); ++rank) {
        Line line;
        if (!ScreenLine(*roots[rank], screenPosition, line)) continue;
        int drawIndex = 0;
        stack.assign(1, roots[rank]->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            if (!go->activeInHierarchy()) continue;
            if (t != roots[rank]->transform() && go->GetComponent<Canvas>() && !IsLiveCanvas(go)) continue;
            graphics.clear();
            go->GetComponents(graphics);
            for (Graphic* g : graphics) {
                const int index = drawIndex++;
                if (!g->isActiveAndEnabled() || !g->raycastTarget()) continue;
                const RectTransform* rt = g->rectTransform();
                if (!rt || !CanvasGroup::AllowsRaycasts(go) || !Hits(*rt, line)) continue;
                found.push_back({g, static_cast<int>(rank), index});
            }
            const auto& children = t->children();
            for (size_t i = children.size(); i-- > 0;)
                stack.push_back(children[i]);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.canvasRank != b.canvasRank) return a.canvasRank > b.canvasRank;
        return a.drawIndex > b.drawIndex;
    });
    for (const Candidate& c : found)
        hits.push_back(c.graphic);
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
