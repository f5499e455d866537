// Calls of a behaviour's method by name after a delay (Behaviour::Invoke), kept by the player.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;

/// The player's pending delayed calls. Due calls run in the main-thread step of the frame (after the
/// animation step, before LateUpdate), earliest first and, among equals, in the order they were made. A call
/// runs whether or not its behaviour is enabled or its object active, as designers expect of a timer set
/// on a panel that hides itself; it is dropped once the behaviour is destroyed (or being destroyed). A call
/// made while the due calls run waits for the next frame, even with a delay of 0.
class DelayedCalls final : public FrameSystem {
public:
    /// The current player's service, made on first use; null without a player.
    static DelayedCalls* Get();
    /// The current player's service when it exists.
    static DelayedCalls* Find();

    int Order() const override { return -100; }
    void OnMainThreadActions() override;

    /// `due` is in scaled seconds (Time::time).
    void Schedule(const Behaviour& target, std::string method, double due);
    /// Cancels the behaviour's calls of `method`, or all of them for an empty name.
    void Cancel(const Behaviour& target, std::string_view method);
    bool Pending(const Behaviour& target, std::string_view method) const;
    int Count() const { return static_cast<int>(m_calls.size()); }

private:
    struct Call {
        Ref<Behaviour> target;
        std::string method;
        double due = 0;
        uint64_t order = 0;
    };
    std::vector<Call> m_calls;
    std::vector<Call> m_running;  // reused: the calls due this frame
    uint64_t m_next = 0;
};

}  // namespace engine
