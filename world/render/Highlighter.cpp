/*
 * Collects the mesh and skinned mesh renderers below an object and records a draw for each into a
 * command buffer. FillRender starts the walk at its own transform, and Grab recurses depth first,
 * filling one shared list that FillRender then reads in order.
 */
#include "world/render/Highlighter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CommandBuffer.h"

namespace world {

namespace {
// One list serves every search: the buffer is re-recorded for all highlighters at once, never nested.
std::vector<engine::Renderer*>& Scratch() {
    static std::vector<engine::Renderer*> list;
    return list;
}
}  // namespace

const std::vector<engine::RendererKind>& Highlighter::types() {
    static const std::vector<engine::RendererKind> kinds{engine::RendererKind::Mesh,
                                                         engine::RendererKind::SkinnedMesh};
    return kinds;
}

std::vector<std::string> Highlighter::typeNames() {
    return {"MeshRenderer", "SkinnedMeshRenderer"};
}

void Highlighter::FillRender(engine::CommandBuffer& cmd, engine::Material* mat) {
    std::vector<engine::Renderer*>& list = Scratch();
    list.clear();
    GrabRenderers(transform(), list);
    for (engine::Renderer* r : list)
        cmd.DrawRenderer(r, mat, 0, -1);
    // Emptied so that no renderer pointer stays in the static list after the call; one of them
    // could be destroyed before the next.
    list.clear();
}

void Highlighter::GrabRenderers(engine::Transform* t, std::vector<engine::Renderer*>& renderers) {
    if (t) Grab(t, renderers);
}

void Highlighter::Grab(engine::Transform* t, std::vector<engine::Renderer*>& renderers) {
    engine::GameObject* go = t->gameObject();
    if (!go || !go->activeSelf()) return;
    // With the kinds in the outer loop, an object's mesh renderers come before its skinned ones,
    // whatever the component order.
    for (engine::RendererKind kind : types())
        for (const auto& c : go->components())
            if (auto* r = dynamic_cast<engine::Renderer*>(c.get());
                r && !r->IsDestroying() && r->kind() == kind)
                renderers.push_back(r);
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        engine::GameObject* cgo = child ? child->gameObject() : nullptr;
        // Only children are tested, so the starting object's own Highlighter does not end the
        // walk. A skipped child takes its whole subtree with it.
        if (!cgo || cgo->GetComponent<Highlighter>() || cgo->GetComponent<HighlighterBlocker>()) continue;
        Grab(child, renderers);
    }
}

}  // namespace world
