// One pending call of the battle timer; the caller may keep it to cancel the call.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/InplaceFunction.h"

namespace Battle {

/// Held inside the node, so a timer set every few frames (a buff's tick, a timed return) allocates nothing:
/// room for a few handles and numbers, or a script's std::function.
using OnTimeOut = engine::InplaceFunction<void(), 64>;
using OnTimeOutWithArgs = std::function<void(const std::vector<std::any>&)>;

class TimerNode {
public:
    /// The tick at which the call is due.
    uint32_t ExpireTick = 0;
    OnTimeOutWithArgs CallbackWithArgs;
    OnTimeOut Callback;
    /// The argument of CallbackWithArgs.
    std::vector<std::any> UserData;

private:
    friend class Timer;
    // The next node of the wheel's list this one waits in: the lists are linked through their nodes, so
    // adding a call allocates nothing beyond the node.
    std::shared_ptr<TimerNode> m_next;
};

}  // namespace Battle
