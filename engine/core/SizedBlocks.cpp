#include "engine/core/SizedBlocks.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORLIN_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIN_BLOCK_POOL 0
#endif
#endif
#ifndef VORLIN_BLOCK_POOL
#define VORLIN_BLOCK_POOL 1
#endif

namespace engine {

namespace {
constexpr std::size_t kBlockClass = 64;
constexpr std::size_t kBlockClasses = 16;

std::vector<void*>& IdleBlocks(std::size_t sizeClass) {
    static auto* idle = new std::array<std::vector<void*>, kBlockClasses>;
    return (*idle)[sizeClass];
}
std::size_t BlockClass(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kBlockClass;
}
}  // namespace

void* TakeSizedBlock(std::size_t bytes) {
    const std::size_t c = BlockClass(bytes);
    if (!VORLIN_BLOCK_POOL || c >= kBlockClasses) return ::operator new(bytes);
    std::vector<void*>& idle = IdleBlocks(c);
    if (idle.empty()) return ::operator new((c + 1) * kBlockClass);
    void* block = idle.back();
    idle.pop_back();
    return block;
}

void GiveSizedBlock(void* block, std::size_t bytes) noexcept {
    const std::size_t c = BlockClass(bytes);
    if (!VORLIN_BLOCK_POOL || c >= kBlockClasses) {
        ::operator delete(block);
        return;
    }
    try {
        IdleBlocks(c).push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

}  // namespace engine
