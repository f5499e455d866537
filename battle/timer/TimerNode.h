// One pending call of the battle timer; the caller may keep it to cancel the call.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

namespace Battle {

using OnTimeOut = std::function<void()>;
using OnTimeOutWithArgs = std::function<void(const std::vector<std::any>&)>;

class TimerNode {
public:
    /// The tick at which the call is due.
    uint32_t ExpireTick = 0;
    OnTimeOutWithArgs CallbackWithArgs;
    OnTimeOut Callback;
    /// The argument of CallbackWithArgs.
    std::vector<std::any> UserData;
};

}  // namespace Battle
