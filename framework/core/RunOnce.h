#pragma once

#include <functional>

namespace Vorlin {

class RunOnce {
public:
    /// Calls `callback` (when given) unless `onceFlag` is set, then sets the flag. The flag is set only
    /// after the callback returns, so a callback that throws is called again next time.
    static void Invoke(bool& onceFlag, const std::function<void()>& callback) {
        if (onceFlag) return;
        if (callback) callback();
        onceFlag = true;
    }
};

}  // namespace Vorlin
