// The frame loop's one entry into networking.
#pragma once

namespace engine {

/// Moves every live HttpClient and WebSocket forward and delivers their callbacks, on the calling thread.
/// The frame loop calls it once per frame at the start of the frame (with input and UI events), so network
/// callbacks always run on the main thread between frames' script work. Never blocks.
void PollNetwork();

}  // namespace engine
