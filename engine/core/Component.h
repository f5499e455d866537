#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

/// Anything attached to a game object. Plain components have no hooks; see Behaviour.
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    /// The transform of its game object (null while unattached).
    Transform* transform() const { return m_transform; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    /// A component answers and sets its game object's name.
    const std::string& GetName() const override;
    void SetName(std::string name) override;

protected:
    friend class GameObject;
    friend class Player;
    /// Right after the component is attached to its object, before any hook.
    virtual void OnAttached() {}
    /// The owner became active or inactive in the hierarchy (Behaviour runs its hooks here).
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
    /// Last call before the component is deleted, after its behaviour hooks.
    virtual void OnRemoved() {}
    void DestroyNow() override;
    void OnDestroyFlagged() override;

private:
    GameObject* m_gameObject = nullptr;
    // Its object's transform, which never changes: kept here so the read is inline (searches read the
    // transforms of hundreds of units).
    Transform* m_transform = nullptr;
};

}  // namespace engine
