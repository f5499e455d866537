// The static "the live instance" of a scene component: a handle, so it reads null once the instance is gone,
// and cleared when that instance is destroyed.
#pragma once

#include "engine/core/Object.h"

namespace world {

template <class T>
class InstanceSlot {
public:
    T* Get() const { return m_ref.Get(); }
    void Set(T* instance) { m_ref = instance; }
    /// Forgets `instance` if it is the one held (a newer instance stays).
    void Clear(const T* instance) {
        if (m_ref.Get() == instance) m_ref.Reset();
    }

private:
    engine::Ref<T> m_ref;
};

}  // namespace world
