// Internal: the live network objects that PollNetwork() steps. Not for use outside engine/net.
#pragma once

#include <cstdint>
#include <functional>

namespace engine::netdetail {

/// Plugs polling into the live player's frame when it lacks it. Network objects call it when they are made
/// and whenever they start work, so an object that outlives a player (a shared client) still gets polled
/// under the next one.
void EnsurePolled();

/// Registers a poll function and, optionally, whether the object has work outstanding (see NetworkBusy);
/// returns a key for Unregister. Main thread only.
std::uint64_t RegisterPoll(std::function<void()> poll, std::function<bool()> busy = {});
void UnregisterPoll(std::uint64_t key);
/// Calls every registered function once, in registration order; objects registered or removed meanwhile
/// are skipped or not called.
void PollAll();
/// True when any registered object says it is busy.
bool AnyBusy();

}  // namespace engine::netdetail
