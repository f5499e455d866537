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

struct BlockClassList {
    std::vector<void*> idle;
    std::size_t made = 0;
};
BlockClassList& Blocks(std::size_t sizeClass) {
    static auto* lists = new std::array<BlockClassList, kBlockClasses>;
    return (*lists)[sizeClass];
}
std::size_t BlockClass(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kBlockClass;
}
}  // namespace

void* TakeSizedBlock(std::size_t bytes) {
    const std::size_t c = BlockClass(bytes);
    if (!VORLIN_BLOCK_POOL || c >= kBlockClasses) return ::operator new(bytes);
    BlockClassList& list = Blocks(c);
    if (list.idle.empty()) {
        // Run dry: half as many again as were made are made ahead, so a peak a little above the last one
        // finds blocks waiting, and the list has room for every block made, so giving one back never grows
        // it.
        const std::size_t ahead = (list.made + 1) / 2;
        list.made += ahead + 1;
        list.idle.reserve(list.made);
        for (std::size_t i = 0; i < ahead; ++i)
            list.idle.push_back(::operator new((c + 1) * kBlockClass));
        return ::operator new((c + 1) * kBlockClass);
    }
    void* block = list.idle.back();
    list.idle.pop_back();
    return block;
}

void GiveSizedBlock(void* block, std::size_t bytes) noexcept {
    const std::size_t c = BlockClass(bytes);
    if (!VORLIN_BLOCK_POOL || c >= kBlockClasses) {
        ::operator delete(block);
        return;
    }
    try {
        Blocks(c).idle.push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

}  // namespace engine
