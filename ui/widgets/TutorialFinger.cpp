/*
 * Guides the player to one control by hooking its press event and filtering touches by its
 * rectangle. SetTarget stores an undo closure together with the target, and RemoveTarget runs it,
 * so target and listener are set and dropped as a pair. While a target is set, LateUpdate keeps
 * the finger on it and IsRaycastLocationValid answers from the same reference.
 */
#include "ui/widgets/TutorialFinger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Toggle.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace Vorlin {

void TutorialFinger::SetTarget(const std::string& path) {
    if (path.empty()) {
        Log::Error("TutorialFinger path is empty");
        return;
    }
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) {
        Log::Error("TutorialFinger " + path + " not find");
        return;
    }
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) {
        Log::Error("TutorialFinger " + path + " require " + "RectTransform");
        return;
    }
    SetTarget(rect);
}

void TutorialFinger::SetTarget(engine::RectTransform* element) {
    if (!element) {
        Log::Error("TutorialFinger target is empty");
        return;
    }
    // removeListener_ has room for one undo, so the old control must be unhooked before a new one
    // is stored or it would keep its listener.
    if (!targetRect_.IsNull()) RemoveTarget();
    const engine::Ref<TutorialFinger> self = this;
    std::function<void()> undo;
    if (auto* button = element->GetComponent<engine::Button>()) {
        const engine::EventToken token = button->onClick.Add([self] {
            if (const TutorialFinger* f = self.Get()) f->Raise();
        });
        // The token names this one listener, and the Ref is resolved when the undo runs, so a
        // button destroyed meanwhile is skipped.
        undo = [b = engine::Ref<engine::Button>(button), token] {
            if (engine::Button* live = b.Get()) live->onClick.Remove(token);
        };
    } else if (auto* toggle = element->GetComponent<engine::Toggle>()) {
        const engine::EventToken token = toggle->onValueChanged.Add([self](bool isOn) {
            const TutorialFinger* f = self.Get();
            // The event reports both directions, so switching the toggle off has to be filtered
            // out here.
            if (f && isOn) f->Raise();
        });
        undo = [t = engine::Ref<engine::Toggle>(toggle), token] {
            if (engine::Toggle* live = t.Get()) live->onValueChanged.Remove(token);
        };
    } else {
        Log::Error("TutorialFinger " + EngineExtension::GetFullPath(element) + " require Button/Toggle");
        return;
    }
    removeListener_ = std::move(undo);
    targetRect_ = element;
    if (engine::Transform* finger = Finger.Get()) finger->gameObject()->SetActive(true);
}

void TutorialFinger::RemoveTarget() {
    if (targetRect_.IsNull()) return;
    targetRect_.Reset();
    // The members are cleared before the undo runs, so a nested RemoveTarget would find the
    // pointer idle. A moved-from function is in an unspecified state, hence the explicit nullptr.
    std::function<void()> undo = std::move(removeListener_);
    removeListener_ = nullptr;
    if (undo) undo();
    if (engine::Transform* finger = Finger.Get()) finger->gameObject()->SetActive(false);
}

void TutorialFinger::Raise() const {
    if (!OnClick) return;
    std::function<void()> callback = OnClick;  // the script may set the next step's callback from it
    callback();
}

void TutorialFinger::LateUpdate() {
    const engine::RectTransform* t = targetRect_.Get();
    engine::Transform* finger = Finger.Get();
    if (t && finger) finger->SetPosition(t->transform()->position());
}

bool TutorialFinger::IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) {
    const engine::RectTransform* t = targetRect_.Get();
    if (!t) return false;
    // The test is negated because true means that this element takes the touch.
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(*t, screenPoint, eventCamera);
}

}  // namespace Vorlin
