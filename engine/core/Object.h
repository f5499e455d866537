// Base of everything the engine owns, and the generational handles that outlive it safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct ObjectSlot {
    Object* obj = nullptr;
    uint32_t stamp = 0;
};
/// The handle table as Resolve reads it, kept in step by Object's constructor (Object.cpp): inline, because
/// every Ref read goes through it.
struct ObjectSlotView {
    const ObjectSlot* data = nullptr;
    uint32_t size = 0;
};
inline ObjectSlotView g_objectSlots;
/// See Object::ChangeCount.
inline uint64_t g_changeCount = 0;
}  // namespace detail

/// A generational handle: slot index plus a stamp bumped each time the slot is reused. Zero is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t stamp = 0;

    constexpr bool IsNull() const { return stamp == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
    /// Packs the handle into one integer (script userdata and maps key on it).
    constexpr uint64_t Packed() const { return (uint64_t(stamp) << 32) | index; }
    static constexpr ObjectId FromPacked(uint64_t p) {
        return {uint32_t(p & 0xffffffffu), uint32_t(p >> 32)};
    }
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& GetName() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }

    /// Unique for the process, increasing in creation order (physics and pools sort by it).
    int32_t GetInstanceID() const { return m_instanceId; }
    ObjectId Id() const { return m_id; }

    /// True once Destroy was called; the object stays usable until the end of the frame.
    bool IsDestroying() const { return m_destroying; }

    /// The live object behind a handle, or null once it has been destroyed.
    static Object* Resolve(ObjectId id) {
        // Slot 0 is never used and stamps start at 1, so a zero handle is always null.
        const detail::ObjectSlotView& slots = detail::g_objectSlots;
        if (id.index >= slots.size) return nullptr;
        const detail::ObjectSlot& s = slots.data[id.index];
        return s.stamp == id.stamp && id.stamp != 0 ? s.obj : nullptr;
    }
    /// Grows whenever an object is destroyed and whenever an object's components change (the values of
    /// GameObject::ComponentsStamp are drawn from it). While it stays the same, every pointer resolved from a
    /// handle still points at its live object and every ComponentsStamp is what it was, so what was found
    /// holds without resolving or searching again.
    static uint64_t ChangeCount() { return detail::g_changeCount; }
    /// True for a null pointer only. A raw pointer cannot tell whether its object is gone (keep a Ref for
    /// that), and an object being destroyed stays usable until the end of the frame (IsDestroying).
    static bool IsNull(const Object* o) { return o == nullptr; }

    /// Queues the object for destruction at the end of the frame (see GameObject and Component); with no
    /// player running, destroys it at once. A second call does nothing.
    static void Destroy(Object* o);
    /// Destroys at once; for pools and tools. Never inside the object's own callbacks.
    static void DestroyImmediate(Object* o);

protected:
    friend class Player;
    /// Called by Destroy: flags the object (Destroy queues it). Returns false when already flagged.
    bool MarkDestroying();
    /// Right after the object is flagged as being destroyed.
    virtual void OnDestroyFlagged() {}
    /// Does the real work of destruction; the derived types run their hooks here.
    virtual void DestroyNow() = 0;

private:
    std::string m_name;
    ObjectId m_id;
    int32_t m_instanceId = 0;
    bool m_destroying = false;
};

/// The way to keep an engine object across frames: reads null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) : m_id(obj ? static_cast<const Object*>(obj)->Id() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : m_id(o.Id()) {}

    /// The object, or null once destroyed. Valid for the current call only.
    T* Get() const { return static_cast<T*>(Object::Resolve(m_id)); }
    bool IsNull() const { return Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    T* operator->() const { return Get(); }
    ObjectId Id() const { return m_id; }
    void Reset() { m_id = {}; }
    bool operator==(const Ref& o) const { return m_id == o.m_id; }

private:
    ObjectId m_id;
};

}  // namespace engine
