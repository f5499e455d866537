// The description of one clip in an object's clip table: what the template gives (name, length, loop,
// events). Poses are not modelled; a clip is its timing.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// A named moment of a clip; the player raises it when its time is passed while the clip plays.
struct ClipEvent {
    float time = 0;  ///< seconds from the clip's start
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 1;  ///< seconds; 0 ends at the first step after it starts
    bool loop = false;
    std::vector<ClipEvent> events;  ///< kept sorted by time

    /// Clamps the length to >= 0 (NaN reads as 0), the event times into [0, length], and sorts the events
    /// (stable, so events at one time keep their order). The player does this to every clip it is given.
    void Normalize();
};

}  // namespace engine
