/*
 * Numbers subscriptions from one atomic counter, starting at 1 because 0 means none.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace engine::detail {

EventToken NextEventToken() {
    static std::atomic<EventToken> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
