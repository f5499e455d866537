// Internal to engine/input: turns each frame's touches into tap, drag and pinch notices.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Gestures.h"
#include "engine/input/Touch.h"

namespace engine {

class GestureTracker {
public:
    Event<FingerTap> tap;
    Event<FingerDrag> dragBegin, drag, dragEnd;
    Event<FingerPinch> pinch;
    GestureSettings settings;

    /// Reads the frame's touches (after the injected input is applied) at unscaled time `now` and raises
    /// the notices in touch order, then the pinch. A handler that throws is logged and the rest still run.
    void Update(const std::vector<Touch>& touches, float now);

private:
    struct Finger {
        int id = -1;
        Vector2 start;
        float startTime = 0;
        bool dragging = false;
    };
    Finger* Find(int id);
    template <class E, class N>
    void Raise(const E& event, const N& notice, const char* what);

    std::vector<Finger> m_fingers;
    int m_pinchA = -1, m_pinchB = -1;
    float m_pinchDistance = 0;
};

}  // namespace engine
