// Memory of objects made and let go every frame in more than one size (routine frames, tweens): blocks in
// size classes of 64 bytes up to 1 KiB, handed out again once given back, so a steady frame allocates
// nothing once the lists have grown. Process-wide and never torn down, since blocks may still come back while
// statics are destroyed at exit. Sanitized builds take every block from the heap, so a block used after it
// was given back is still caught. Main thread only, as game objects are.
#pragma once

#include <cstddef>

namespace engine {

/// A block of at least `bytes`; larger than the largest class, straight from the heap.
void* TakeSizedBlock(std::size_t bytes);
/// Gives back a block from TakeSizedBlock, with the size it was asked for.
void GiveSizedBlock(void* block, std::size_t bytes) noexcept;

}  // namespace engine
