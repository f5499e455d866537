// Whether a touch lies over some other UI element than a given one.
#pragma once

#include <memory>

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace world {

struct Util {
    /// The pointer event reused by the UI ray test; made by initSystem.
    static std::shared_ptr<engine::PointerEventData>& pos();

    /// A fresh pointer event for the UI ray test.
    static void initSystem();
    /// False without touches, or when `id` is no touch index; else whether the UI ray test at the
    /// position of touch `id` hits something and its topmost hit is not `obj`.
    static bool checkIsOverUI(engine::GameObject* obj, int id);
};

}  // namespace world
