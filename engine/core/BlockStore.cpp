#include "engine/core/BlockStore.h"

#include <new>

namespace engine {

void* BlockStore::Take(std::size_t bytes) {
    if (m_blockSize == 0) m_blockSize = bytes;
    if (bytes != m_blockSize) return ::operator new(bytes);
    ++m_out;
    if (m_idle.empty()) {
        // Run dry: half as many again as are out are made ahead, so a peak a little above the last one finds
        // blocks waiting (a fight's peaks creep up), and the list has room for every block made, so giving
        // one back never grows it.
        const std::size_t ahead = m_out / 2;
        m_idle.reserve(m_out + ahead);
        for (std::size_t i = 0; i < ahead; ++i)
            m_idle.push_back(::operator new(bytes));
        return ::operator new(bytes);
    }
    void* block = m_idle.back();
    m_idle.pop_back();
    return block;
}

void BlockStore::Give(void* block, std::size_t bytes) noexcept {
    if (bytes != m_blockSize) {
        ::operator delete(block);
        return;
    }
    --m_out;
    if (m_orphaned) {
        ::operator delete(block);
        if (m_out == 0) delete this;
        return;
    }
    try {
        m_idle.push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

void BlockStore::Orphan() noexcept {
    m_orphaned = true;
    for (void* block : m_idle)
        ::operator delete(block);
    m_idle.clear();
    m_idle.shrink_to_fit();
    if (m_out == 0) delete this;
}

}  // namespace engine
