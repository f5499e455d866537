/*
 * Turns pushed values into SetActive calls on the watcher's own object, on objects named by the
 * template or on its direct children. Template errors are raised before the first of these calls,
 * so a failed push leaves everything as it was. Activation can run hooks that destroy objects or
 * change the child list, so references and children are looked up again before use.
 */
#include "framework/mvvm/watcher/ActiveWatchers.h"

#include <algorithm>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Transform.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::Watcher {

void ObjectActiveWatcher::OnValueChanged(bool v) {
    gameObject()->SetActive(v);
}

void ObjectInactiveWatcher::OnValueChanged(bool v) {
    gameObject()->SetActive(!v);
}

void InvertedActiveWatcher::OnValueChanged(bool v) {
    engine::GameObject* other = InvertObject.Get();
    if (!other) ThrowTemplateError("InvertedActiveWatcher", *this, "has no InvertObject");
    gameObject()->SetActive(v);
    // The activation runs hooks, which may have destroyed it.
    if ((other = InvertObject.Get())) other->SetActive(!v);
}

void MultipleActiveWatcher::OnValueChanged(bool v) {
    // A separate pass checks all entries first; throwing from the loop below would leave some
    // objects switched and others not.
    for (size_t i = 0; i < Objects.size(); ++i)
        if (!Objects[i].Get())
            ThrowTemplateError("MultipleActiveWatcher", *this, "has no Objects entry " + std::to_string(i));
    gameObject()->SetActive(v);
    for (const engine::Ref<engine::GameObject>& entry : Objects)
        if (engine::GameObject* go = entry.Get()) go->SetActive(v);
}

void ChildActiveWatcher::OnValueChanged(const std::string& name) {
    engine::Transform* own = transform();
    // Children sharing the name are all shown, and a name that matches none hides them all.
    for (int i = 0; i < own->childCount(); ++i)
        if (engine::Transform* child = own->GetChild(i))
            child->gameObject()->SetActive(child->gameObject()->GetName() == name);
}

void ChildCountWatcher::OnValueChanged(int n) {
    engine::Transform* own = transform();
    // The count is taken before cloning and separates reuse from cloning. With 3 children, n = 5
    // shows 0 to 2 and adds two clones; n = 1 shows child 0 and hides 1 and 2.
    const int had = own->childCount();
    if (had == 0) ThrowTemplateError("ChildCountWatcher", *this, "has no child to clone");
    if (n > kMaxCount) {
        Log::Error("ChildCountWatcher on " + EngineExtension::GetFullPath(this) + " asked for " +
                   std::to_string(n) + " children, shows " + std::to_string(kMaxCount));
        n = kMaxCount;
    }
    n = std::max(n, 0);
    // Activation hooks may change the child list: every child is looked up again.
    auto setActive = [own](int i, bool active) {
        if (engine::Transform* child = own->GetChild(i)) child->gameObject()->SetActive(active);
    };
    for (int i = 0; i < n; ++i) {
        if (i < had) {
            setActive(i, true);
            continue;
        }
        // Child 0 is active by now, so its clones are too.
        engine::Transform* row = own->GetChild(0);
        // One failed clone ends the loop, so fewer than n rows may be shown.
        if (!row || !engine::Instantiate(row->gameObject(), own)) break;  // the engine logged why
    }
    for (int i = n; i < had; ++i)
        setActive(i, false);
}

}  // namespace Vorlin::MVVM::Watcher
