// Base of the widgets that draw: a colour, a material, whether pointer rays may hit it, and the geometry it
// builds at each rebuild.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Material;

/// A touch filter: a component on a graphic's object or one of its parents that decides whether a screen
/// point really hits the graphic (a tutorial mask, a round button). Consulted by the UI hit tests after
/// the rectangle test; a filter that is a behaviour counts only while it is live.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    /// `screenPoint` in pixels; `eventCamera` is null for screen-space canvases.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

/// What a graphic draws, as its last rebuild left it (after every mesh effect).
struct UIGeometry {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
};

/// A drawing widget. Changes mark it dirty (`SetVerticesDirty`, `SetMaterialDirty`, `SetLayoutDirty`); the
/// canvas update pass of the frame (before rendering) rebuilds dirty graphics once: `OnPopulateMesh` fills
/// a vertex builder, every live mesh effect on the object modifies it in component order, and the result
/// becomes `geometry()`. The dirty notifications are virtual, so a graphic can opt out of drawing.
class Graphic : public UIBehaviour {
public:
    /// Tint, multiplied with the sprite or the text's own colours. Default white.
    Color color() const { return m_color; }
    void SetColor(Color c);
    /// Whether pointer rays stop at this graphic. Default true.
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value);
    /// The material it draws with; null is the widget's default material.
    Material* material() const;
    void SetMaterial(Material* material);

    virtual void SetAllDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual void SetLayoutDirty();
    bool verticesDirty() const { return m_verticesDirty; }

    /// Rebuilds the geometry now (the canvas update pass calls this for dirty graphics).
    void Rebuild();
    const UIGeometry& geometry() const { return m_geometry; }
    /// Rebuilds so far (tests and inspectors see whether a change reached the geometry).
    int rebuildCount() const { return m_rebuildCount; }

    /// Whether a point that fell inside the rectangle really hits: asks every touch filter on this object
    /// and its parents.
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

protected:
    /// Fills the builder with this graphic's own geometry (a quad of its rectangle in its colour).
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    /// The geometry as drawn, for labels that update part of it without a rebuild.
    UIGeometry& mutableGeometry() { return m_geometry; }
    /// Adds a quad of `r` in this graphic's colour with texture coordinates 0..1.
    void AddQuad(VertexHelper& vh, const Rect& r, Color32 color) const;

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
    Ref<Material> m_material;
    bool m_verticesDirty = false;
    UIGeometry m_geometry;
    int m_rebuildCount = 0;
};

}  // namespace engine
