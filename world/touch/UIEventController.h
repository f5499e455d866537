// The world map's touch router: listens on the touch UI's "dragPanel", tracks which fingers began on the
// panel itself, and turns a one-finger drag into a camera drag measured on the sea and a pinch into a zoom.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "world/touch/FingerData.h"

namespace engine {
class PointerEventData;
class Transform;
}  // namespace engine

namespace world {

class UIEventController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UIEventController";

    /// The live instance; cleared when it is destroyed.
    static UIEventController* inst();

    /// The child "dragPanel", the UI element that takes the touches meant for the map.
    engine::Ref<engine::Transform> dragPanel;
    /// A lone finger went down on the panel and has not dragged, pinched or lifted since.
    bool tapStart = false;
    /// The tracked fingers by pointer id.
    std::map<int, std::shared_ptr<FingerData>> fingerPool;

    /// Tracked fingers that went down on the panel itself.
    int checkFingerDown() const;
    void onDown(std::shared_ptr<engine::PointerEventData> e);
    void onUp(std::shared_ptr<engine::PointerEventData> e);
    void onTap(std::shared_ptr<engine::PointerEventData> /*e*/) {}
    void onDrag(std::shared_ptr<engine::PointerEventData> e);
    void onPinch(std::shared_ptr<engine::PointerEventData> e, float delta);
    /// The tracked finger of the event's pointer, or null.
    std::shared_ptr<FingerData> getSameFinger(const std::shared_ptr<engine::PointerEventData>& e) const;
    bool checkCanFinger() const { return true; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace world
