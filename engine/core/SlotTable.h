// Entries owned in reusable slots and named by generational handles: the store behind the worlds' ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Owns entries of type E in slots that are reused after a removal. A handle is the slot's index and its
/// stamp; the stamp is bumped on every reuse and is never 0, so a null handle, or one kept past its entry's
/// removal, finds nothing. An entry's index and address stay put while it lives. Not thread-safe.
/// `H` (handles) is any type with `index`, `stamp` and `IsNull()`.
template <class E>
class SlotTable {
public:
    /// A new default-constructed entry, in a free slot when there is one; returns its index.
    uint32_t Add() {
        uint32_t i;
        if (!m_free.empty()) {
            i = m_free.back();
            m_free.pop_back();
        } else {
            i = uint32_t(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& s = m_slots[i];
        s.stamp = s.stamp + 1 == 0 ? 1 : s.stamp + 1;
        s.entry = std::make_unique<E>();
        return i;
    }

    /// The entry a handle names, or null for a null, stale or out-of-range handle.
    template <class H>
    E* Get(H h) const {
        if (h.IsNull() || h.index >= m_slots.size() || m_slots[h.index].stamp != h.stamp) return nullptr;
        return m_slots[h.index].entry.get();
    }
    /// The live entry at `index`, or null (no stamp to check: for indices the libraries carry back).
    E* At(size_t index) const { return index < m_slots.size() ? m_slots[index].entry.get() : nullptr; }
    /// The stamp of the slot at `index` (valid index only), for making a handle to a live entry.
    uint32_t Stamp(uint32_t index) const { return m_slots[index].stamp; }

    /// Destroys the entry at `index`, if any; handles to it read as stale from now on.
    void Remove(uint32_t index) {
        if (index >= m_slots.size() || !m_slots[index].entry) return;
        m_slots[index].entry.reset();
        m_free.push_back(index);
    }

    /// Calls `f(E&)` for every live entry in index order. `f` may not add or remove entries.
    template <class F>
    void ForEach(F&& f) const {
        for (const Slot& s : m_slots)
            if (s.entry) f(*s.entry);
    }

    /// The number of slots, live or free: indices run below it.
    size_t SlotCount() const { return m_slots.size(); }

private:
    struct Slot {
        std::unique_ptr<E> entry;
        uint32_t stamp = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

}  // namespace engine
