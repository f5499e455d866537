/*
 * Collects layout roots and graphics in queues and works them off in one pass, layouts before
 * graphics. The flags m_layingOut and m_drawing tell which phase is running: they send new marks
 * of that kind to the matching "next" queue and keep the pass from being entered again. Each phase
 * swaps its queue into a local list, processes that, then swaps the waiting marks in for the
 * following pass. A std::exception from one item is logged and the rest still run.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template <class T>
bool Contains(const std::vector<Ref<T>>& v, const Ref<T>& r) {
    return std::find(v.begin(), v.end(), r) != v.end();
}

// Counts ancestors: 0 for a top-level transform or null, 2 for a grandchild.
int Depth(const Transform* t) {
    int d = 0;
    for (; t && t->parent(); t = t->parent())
        ++d;
    return d;
}

}  // namespace

CanvasUpdateRegistry* CanvasUpdateRegistry::Get() {
    return Player::CurrentSystem<CanvasUpdateRegistry>(true);
}

CanvasUpdateRegistry* CanvasUpdateRegistry::Find() {
    return Player::CurrentSystem<CanvasUpdateRegistry>(false);
}

bool CanvasUpdateRegistry::IsRebuildingLayout() {
    const CanvasUpdateRegistry* r = Find();
    return r && r->m_layingOut;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics() {
    const CanvasUpdateRegistry* r = Find();
    return r && r->m_drawing;
}

void CanvasUpdateRegistry::ForceUpdateCanvases() {
    if (CanvasUpdateRegistry* r = Find()) r->PerformUpdate();
}

bool CanvasUpdateRegistry::QueueLayout(RectTransform* root) {
    Ref<RectTransform> ref(root);
    // Only the chosen queue is searched for duplicates, so a root being laid out right now can
    // still be queued once for the next pass.
    auto& queue = m_layingOut ? m_nextLayout : m_layout;
    if (!ref || Contains(queue, ref)) return false;
    queue.push_back(ref);
    return true;
}

void CanvasUpdateRegistry::RegisterGraphicForRebuild(Graphic* graphic) {
    CanvasUpdateRegistry* r = Get();
    if (!r || !graphic) return;
    Ref<Graphic> ref(graphic);
    // During the layout phase m_drawing is still false, so graphics dirtied by layout join
    // m_graphics and are picked up later in the same pass.
    auto& queue = r->m_drawing ? r->m_nextGraphics : r->m_graphics;
    if (!Contains(queue, ref)) queue.push_back(ref);
}

void CanvasUpdateRegistry::PerformUpdate() {
    if (m_layingOut || m_drawing) return;  // a controller asked for the pass from inside it

    std::vector<Ref<RectTransform>> roots;
    // Iterating a local list means marks made by a layout cannot invalidate the loop. It also
    // leaves m_layout empty, so the swap after the loop leaves m_nextLayout empty too.
    roots.swap(m_layout);
    // Outermost first, so an inner root reads sizes its parents already set.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
                         const RectTransform* ra = a.Get();
                         const RectTransform* rb = b.Get();
                         return (ra ? Depth(ra->transform()) : 0) < (rb ? Depth(rb->transform()) : 0);
                     });
    m_layingOut = true;
    for (const Ref<RectTransform>& r : roots) {
        RectTransform* rt = r.Get();
        // A root that is gone or inactive by now is dropped, not queued again.
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        try {
            LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Exception in the layout of ") + rt->GetName() + ": " + e.what());
        }
    }
    m_layingOut = false;
    m_layout.swap(m_nextLayout);

    std::vector<Ref<Graphic>> graphics;
    // Taken only after the layout phase, so that its marks are included.
    graphics.swap(m_graphics);
    m_drawing = true;
    for (const Ref<Graphic>& g : graphics) {
        Graphic* graphic = g.Get();
        // One rebuilt since it was queued (a label forced to update now) keeps what was done to it since.
        if (!graphic || !graphic->isActiveAndEnabled() || !graphic->verticesDirty()) continue;
        try {
            graphic->Rebuild();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Exception in the rebuild of ") + graphic->GetName() + ": " +
                                e.what());
        }
    }
    m_drawing = false;
    m_graphics.swap(m_nextGraphics);
}

}  // namespace engine
