// Raycasters: what turns a pointer position into the UI objects under it.
#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Graphic;
class PointerEventData;
struct RaycastResult;

/// A source of pointer hits for the event system.
class BaseRaycaster : public UIBehaviour {
public:
    /// Appends the hits at the pointer's position, topmost first.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    /// The camera its hits are seen through (null for screen-space canvases).
    virtual Camera* eventCamera() const = 0;
};

/// The pointer raycaster of a canvas: its graphics (and those of nested canvases without a raycaster of
/// their own) can be hit while it is live. A canvas without one takes no pointer events; a disabled one
/// hides its canvas from every UI hit test.
class GraphicRaycaster final : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;

protected:
    void OnEnable() override;
};

namespace uidetail {

/// One graphic under a point, with what stacking and reporting need.
struct UIHit {
    Graphic* graphic = nullptr;
    GraphicRaycaster* module = nullptr;  // the raycaster covering it, if any
    int canvasRank = 0;                  // higher draws on top
    int drawIndex = 0;                   // within its root canvas, higher on top
    int sortingOrder = 0;
    float distance = 0;
    Vector3 worldPosition;
};

enum class HitScope {
    AnyCanvas,   // every live canvas, except those whose raycaster is disabled (the plain hit test)
    Raycasters,  // only graphics covered by a live raycaster (pointer events)
};

/// Every graphic hit at the screen point, topmost first. With `only`, just that raycaster's.
void CollectHits(Vector2 screenPoint, HitScope scope, const GraphicRaycaster* only, std::vector<UIHit>& out);
/// The hits at a pointer's position as raycast results, appended to `results` (indices continue from there).
void AppendResults(const PointerEventData& eventData, const GraphicRaycaster* only,
                   std::vector<RaycastResult>& results);

}  // namespace uidetail

}  // namespace engine
