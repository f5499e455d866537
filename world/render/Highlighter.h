// Objects that can be outlined by the camera's Highlight step, and the marker that keeps a child subtree out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

namespace engine {
class CommandBuffer;
class Material;
class Transform;
}  // namespace engine

namespace world {

/// Put on an object that can be outlined; the scripts register it with the camera's Highlight. Its
/// renderers are those of its own subtree, less children that carry a Highlighter of their own (drawn
/// through their own registration) or a HighlighterBlocker, and less inactive children.
class Highlighter final : public engine::Behaviour {
public:
    /// The renderer kinds that are drawn, in collection order.
    static const std::vector<engine::RendererKind>& types();
    /// Their script type names ("MeshRenderer", "SkinnedMeshRenderer").
    static std::vector<std::string> typeNames();

    /// Appends one draw of each collected renderer with `mat` (sub-mesh 0, every pass), in collection order.
    void FillRender(engine::CommandBuffer& cmd, engine::Material* mat);
    /// The collection walk from `t`: stops at an object inactive by its own flag; appends the renderers of
    /// each kind on t's object, then walks the children that carry neither a Highlighter nor a blocker.
    static void GrabRenderers(engine::Transform* t, std::vector<engine::Renderer*>& renderers);

private:
    static void Grab(engine::Transform* t, std::vector<engine::Renderer*>& renderers);
};

/// Marks a child subtree of a highlighted object that stays without outline.
class HighlighterBlocker final : public engine::Component {};

}  // namespace world
