// The frame loop's one entry into networking.
#pragma once

namespace engine {

/// Moves every live HttpClient and WebSocket forward and delivers their callbacks, on the calling thread.
/// The frame loop calls it once per frame at the start of the frame (with input and UI events), so network
/// callbacks always run on the main thread between frames' script work. Never blocks.
void PollNetwork();

/// True while any HTTP request has not been reported or any WebSocket is connecting, open or closing:
/// something may still arrive that the frames wait for. A runner that steps fixed frames as fast as they
/// run paces itself to the wall clock meanwhile, so no frame is spent before a reply can arrive. Main
/// thread only.
bool NetworkBusy();

}  // namespace engine
