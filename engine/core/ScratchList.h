// A list borrowed from a free list for the length of one walk or query, so that work done every frame
// allocates nothing once the lists have grown. Borrows nest (a hook may start another walk), and each level
// gets its own list. Main thread only, as game objects are.
#pragma once

#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchList {
public:
    ScratchList() {
        auto& free = Free();
        if (!free.empty()) {
            m_items = std::move(free.back());
            free.pop_back();
        }
        m_items.clear();
    }
    // Handed back empty, so what it held (handles that keep things alive) is let go now.
    ~ScratchList() {
        m_items.clear();
        Free().push_back(std::move(m_items));
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& items() { return m_items; }
    /// The list refilled with the handles of `objects` (anything with `->Id()`).
    template <class U>
    std::vector<T>& IdsOf(const std::vector<U>& objects) {
        m_items.clear();
        for (auto& o : objects)
            m_items.push_back(o->Id());
        return m_items;
    }

private:
    // Never destroyed: objects may still be switched off while statics are torn down at exit.
    static std::vector<std::vector<T>>& Free() {
        static auto* free = new std::vector<std::vector<T>>;
        return *free;
    }
    std::vector<T> m_items;
};

}  // namespace engine
