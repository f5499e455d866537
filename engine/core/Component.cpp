/*
 * Forwards name and tag calls to the owning game object, with fallbacks while unattached, and
 * leaves the removal of an attached component to that object.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// tag() returns a reference, so the fallback has to outlive the call.
const std::string kNoTag;
}

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::tag() const {
    return m_gameObject ? m_gameObject->tag() : kNoTag;
}

bool Component::CompareTag(std::string_view t) const {
    return m_gameObject && m_gameObject->CompareTag(t);
}

const std::string& Component::GetName() const {
    return m_gameObject ? m_gameObject->GetName() : Object::GetName();
}

void Component::SetName(std::string name) {
    if (m_gameObject)
        m_gameObject->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

void Component::OnDestroyFlagged() {
    if (m_gameObject) m_gameObject->TouchComponents();
}

void Component::DestroyNow() {
    if (!m_gameObject) {
        // With no owner to remove it, the component deletes itself, so no member may be touched
        // afterwards.
        delete this;
        return;
    }
    m_gameObject->RemoveComponentNow(this);
}

}  // namespace engine
