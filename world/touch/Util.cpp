/*
 * Tests a touch against the UI by sending one reused pointer event through the event system at the
 * touch's position and comparing the topmost hit with the given object.
 */
#include "world/touch/Util.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"

namespace world {

std::shared_ptr<engine::PointerEventData>& Util::pos() {
    static std::shared_ptr<engine::PointerEventData> p;
    return p;
}

void Util::initSystem() {
    pos() = std::make_shared<engine::PointerEventData>();
}

bool Util::checkIsOverUI(engine::GameObject* obj, int id) {
    const int count = engine::Input::touchCount();
    if (count == 0 || id < 0 || id >= count) return false;
    engine::EventSystem* events = engine::EventSystem::Get();
    if (!events) return false;
    // Made on first need, so callers don't have to run initSystem beforehand.
    if (!pos()) initSystem();
    pos()->position = engine::Input::GetTouch(id).position;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(*pos(), hits);
    return !hits.empty() && hits.front().gameObject.Get() != obj;
}

}  // namespace world
