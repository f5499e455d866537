// Internal: the live network objects that PollNetwork() steps. Not for use outside engine/net.
#pragma once

#include <cstdint>
#include <functional>

namespace engine::netdetail {

/// Registers a poll function; returns a key for Unregister. Main thread only.
std::uint64_t RegisterPoll(std::function<void()> poll);
void UnregisterPoll(std::uint64_t key);
/// Calls every registered function once, in registration order; objects registered or removed meanwhile
/// are skipped or not called.
void PollAll();

}  // namespace engine::netdetail
