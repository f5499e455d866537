// Plugs network polling into the player's frame.
#pragma once

#include "engine/core/FrameSystem.h"
#include "engine/net/NetworkPoll.h"

namespace engine {

/// Calls PollNetwork() at the start of every frame, so HTTP and WebSocket callbacks run on the main thread
/// before Start and Update. The first HttpClient or WebSocket made while a player lives adopts one into it.
class NetworkSystem final : public FrameSystem {
public:
    void OnFrameBegin() override { PollNetwork(); }
};

}  // namespace engine
