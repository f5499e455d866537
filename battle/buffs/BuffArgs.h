// A status-effect request. A plain object with reference identity: a buff keeps the very request that made
// it, and requesters that reuse one request rely on its values staying the same.
#pragma once

#include <any>
#include <memory>

#include "battle/buffs/BuffType.h"
#include "engine/core/BlockStore.h"
#include "engine/math/Vector.h"

namespace Battle {

class BuffArgs {
public:
    BuffType type{};
    /// Seconds of game time.
    float duration = 0;
    float value = 0;
    /// Tick period of the ticking types, seconds.
    float updateInterval = 0;
    float value1 = 0;
    /// The push vector of the knock-backs.
    engine::Vector3 valueVector;
    /// The requester's payload; the manager never reads it.
    std::any args;

    /// A request of `type` for `duration` seconds with `value` and a push vector.
    static std::shared_ptr<BuffArgs> Of(BuffType type, float duration, float value = 0,
                                        engine::Vector3 valueVector = {}) {
        auto a = engine::MakePooledShared<BuffArgs>();
        a->type = type;
        a->duration = duration;
        a->value = value;
        a->valueVector = valueVector;
        return a;
    }
};

}  // namespace Battle
