/*
 * Answers each query by looking up the current player's InputSystem and forwarding to it, and
 * keeps no state of its own. The lookup goes through Find, not Get, so merely reading input
 * doesn't create the system; without one the answers are empty, zero or false. The state behind
 * the answers changes only while InputSystem::OnFrameBegin runs, so repeated reads between two
 * frame starts agree.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"

namespace engine {

int Input::touchCount() {
    const InputSystem* s = InputSystem::Find();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = InputSystem::Find();
    // A missing system counts as zero touches, so every index fails the range check and `s` is not
    // dereferenced below when it is null.
    const int count = s ? static_cast<int>(s->touches().size()) : 0;
    if (index < 0 || index >= count) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                        std::to_string(count) + " touches)");
        return Touch{};
    }
    return s->touches()[static_cast<size_t>(index)];
}

std::vector<Touch> Input::touches() {
    const InputSystem* s = InputSystem::Find();
    // Returned by value, so a caller may keep the list after the next frame start edits the
    // system's own.
    return s ? s->touches() : std::vector<Touch>{};
}

Vector3 Input::mousePosition() {
    const InputSystem* s = InputSystem::Find();
    const Vector2 p = s ? s->mousePosition() : Vector2{};
    return {p.x, p.y, 0};
}

Vector2 Input::mouseScrollDelta() {
    const InputSystem* s = InputSystem::Find();
    return s ? s->scrollDelta() : Vector2{};
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Find();
    // A button number outside the table reads as false without a log, because InputSystem::Flag
    // checks the range.
    return s && s->MouseButtonHeld(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Find();
    return s && s->MouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Find();
    return s && s->MouseButtonUp(button);
}

bool Input::GetKey(KeyCode key) {
    const InputSystem* s = InputSystem::Find();
    return s && s->KeyHeld(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* s = InputSystem::Find();
    return s && s->KeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* s = InputSystem::Find();
    return s && s->KeyUp(key);
}

bool Input::anyKey() {
    const InputSystem* s = InputSystem::Find();
    return s && s->AnyKeyHeld();
}

bool Input::anyKeyDown() {
    const InputSystem* s = InputSystem::Find();
    return s && s->AnyKeyDown();
}

}  // namespace engine
