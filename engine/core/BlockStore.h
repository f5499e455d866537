// Blocks of one size handed out again once given back: the memory of objects made and let go every frame
// (timer nodes, buffs) with their shared counts, through std::allocate_shared. Main thread only, as game
// objects are.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class BlockStore {
public:
    BlockStore() = default;
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;

    /// A block of `bytes`: the first size asked is the one served again; another size comes from the heap.
    void* Take(std::size_t bytes);
    void Give(void* block, std::size_t bytes) noexcept;
    /// The owner is gone: idle blocks are freed now, the others as they come back, then the store itself
    /// (made with new). Until then it stays, so handles kept elsewhere outlive their owner safely.
    void Orphan() noexcept;

private:
    ~BlockStore() = default;  // only through Orphan
    std::vector<void*> m_idle;
    std::size_t m_blockSize = 0;
    std::size_t m_out = 0;
    bool m_orphaned = false;
};

/// The allocator std::allocate_shared takes its one block from.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockStore* store;
    explicit BlockAllocator(BlockStore* s) : store(s) {}
    template <class U>
    BlockAllocator(const BlockAllocator<U>& o) : store(o.store) {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) { return static_cast<T*>(store->Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { store->Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>& o) const {
        return store == o.store;
    }
};

/// A store that lives as long as its owner and is orphaned with it.
class OwnedBlockStore {
public:
    OwnedBlockStore() : m_store(new BlockStore) {}
    OwnedBlockStore(const OwnedBlockStore&) = delete;
    OwnedBlockStore& operator=(const OwnedBlockStore&) = delete;
    ~OwnedBlockStore() { m_store->Orphan(); }
    template <class T, class... A>
    std::shared_ptr<T> MakeShared(A&&... args) {
        return std::allocate_shared<T>(BlockAllocator<T>(m_store), std::forward<A>(args)...);
    }

private:
    BlockStore* m_store;
};

/// The process-wide store of MakePooledShared<T>, never torn down (handles may still be let go while statics
/// are destroyed at exit).
template <class T>
OwnedBlockStore& PooledSharedStore() {
    static auto* store = new OwnedBlockStore;
    return *store;
}

/// std::make_shared from the one process-wide store for T.
template <class T, class... A>
std::shared_ptr<T> MakePooledShared(A&&... args) {
    return PooledSharedStore<T>().template MakeShared<T>(std::forward<A>(args)...);
}

/// Makes sure `count` blocks of MakePooledShared<T> exist (in use or idle), each made once with `args`: what
/// a level's loading does for objects its fight makes and lets go of.
template <class T, class... A>
void ReservePooledShared(std::size_t count, const A&... args) {
    std::vector<std::shared_ptr<T>> held;
    held.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        held.push_back(MakePooledShared<T>(args...));
}

}  // namespace engine
