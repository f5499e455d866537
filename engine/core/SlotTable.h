// Entries owned in reusable slots and named by generational handles: the store behind the worlds' ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace engine {

/// Owns entries of type E in slots that are reused after a removal. A handle is the slot's index and its
/// stamp; the stamp is bumped on every reuse and is never 0, so a null handle, or one kept past its entry's
/// removal, finds nothing. An entry's index and address stay put while it lives. Not thread-safe.
/// `H` (handles) is any type with `index`, `stamp` and `IsNull()`.
template <class E>
class SlotTable {
public:
    SlotTable() = default;
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    ~SlotTable() {
        for (Slot& s : m_slots)
            if (s.live) std::destroy_at(s.cell->Get());
    }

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
        if (!s.cell) s.cell = std::make_unique<Cell>();
        ::new (static_cast<void*>(s.cell->bytes)) E();
        s.live = true;
        return i;
    }

    /// The entry a handle names, or null for a null, stale or out-of-range handle.
    template <class H>
    E* Get(H h) const {
        if (h.IsNull() || h.index >= m_slots.size() || m_slots[h.index].stamp != h.stamp) return nullptr;
        return m_slots[h.index].Entry();
    }
    /// The live entry at `index`, or null (no stamp to check: for indices the libraries carry back).
    E* At(size_t index) const { return index < m_slots.size() ? m_slots[index].Entry() : nullptr; }
    /// The stamp of the slot at `index` (valid index only), for making a handle to a live entry.
    uint32_t Stamp(uint32_t index) const { return m_slots[index].stamp; }

    /// Destroys the entry at `index`, if any; handles to it read as stale from now on.
    void Remove(uint32_t index) {
        if (index >= m_slots.size() || !m_slots[index].live) return;
        Slot& s = m_slots[index];
        s.live = false;
        std::destroy_at(s.cell->Get());
        m_free.push_back(index);
    }

    /// Calls `f(E&)` for every live entry in index order. `f` may not add or remove entries.
    template <class F>
    void ForEach(F&& f) const {
        for (const Slot& s : m_slots)
            if (s.live) f(*s.Entry());
    }

    /// The number of slots, live or free: indices run below it.
    size_t SlotCount() const { return m_slots.size(); }

private:
    // A removed entry's storage stays with its slot for the next one, so a world whose objects come and
    // go (pooled colliders, agents) stops allocating once it has grown.
    struct Cell {
        alignas(E) unsigned char bytes[sizeof(E)];
        E* Get() { return std::launder(reinterpret_cast<E*>(bytes)); }
    };
    struct Slot {
        std::unique_ptr<Cell> cell;
        uint32_t stamp = 0;
        bool live = false;
        E* Entry() const { return live ? cell->Get() : nullptr; }
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

}  // namespace engine
