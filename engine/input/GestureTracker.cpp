/*
 * Turns each frame's touches into tap, drag and pinch events. Update first checks every touch
 * against its record in m_fingers, which holds where and when the finger went down and whether it
 * is dragging. It then drops the records of finished fingers, and last compares the spacing of the
 * first two fingers with the one kept from the previous call. It therefore counts on being called
 * once per frame.
 */
#include "engine/input/GestureTracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

GestureTracker::Finger* GestureTracker::Find(int id) {
    for (Finger& f : m_fingers)
        if (f.id == id) return &f;
    return nullptr;
}

// Exceptions stop here because Update raises events halfway through its work; one that escaped
// would leave later touches unread and the finger records and pinch state out of date.
template <class E, class N>
void GestureTracker::Raise(const E& event, const N& notice, const char* what) {
    if (event.Empty()) return;
    try {
        event.Raise(notice);
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Gesture ") + what + " handler: " + e.what());
    } catch (...) {
        Debug::LogException(std::string("Gesture ") + what + " handler: unknown exception");
    }
}

void GestureTracker::Update(const std::vector<Touch>& touches, float now) {
    // Lifted fingers are not counted, so the end of a lone finger's drag reports a fingerCount of
    // 0.
    const int down = static_cast<int>(std::count_if(touches.begin(), touches.end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }));
    // A negative setting counts as 0. At 0 a finger starts to drag even unmoved once its Began
    // frame is over, so no tap is raised.
    const float threshold = std::max(0.f, settings.dragThreshold);

    for (const Touch& t : touches) {
        Finger* f = Find(t.fingerId);
        if (t.phase == TouchPhase::Began || !f) {
            // A finger first seen in a later phase (down before the service existed) starts here.
            if (f)
                *f = {t.fingerId, t.position, now, false};
            else
                f = &m_fingers.emplace_back(Finger{t.fingerId, t.position, now, false});
            if (t.phase == TouchPhase::Began) continue;
        }
        const Finger finger = *f;
        FingerDrag d{t.fingerId, t.position, finger.start, {}, down, false};

        if (t.phase == TouchPhase::Canceled) {
            // A touch canceled before it became a drag ends silently, without a tap.
            if (finger.dragging) {
                d.canceled = true;
                Raise(dragEnd, d, "drag end");
            }
            continue;
        }
        // With a threshold of 10 and a finger down at x = 100, x = 104 raises nothing, 112 begins
        // the drag with a delta of 12, and a move to 115 adds 3: together the full 15.
        const bool pastThreshold = Vector2::Distance(t.position, finger.start) >= threshold;
        if (!finger.dragging && pastThreshold) {
            f->dragging = true;
            d.delta = t.position - finger.start;
            Raise(dragBegin, d, "drag begin");
            // A quick flick can pass the threshold in the very frame it lifts. Begin has already
            // carried the whole way, so the end adds zero.
            if (t.phase == TouchPhase::Ended) {
                d.delta = {};
                Raise(dragEnd, d, "drag end");
            }
        } else if (finger.dragging) {
            d.delta = t.deltaPosition;
            if (t.phase == TouchPhase::Ended)
                Raise(dragEnd, d, "drag end");
            else if (t.phase == TouchPhase::Moved)
                Raise(drag, d, "drag");
        } else if (t.phase == TouchPhase::Ended && now - finger.startTime <= settings.tapMaxDuration) {
            // Reached only while the finger is not dragging and was lifted in time: with the
            // default limit of 0.5 seconds, a press of 0.6 raises nothing.
            Raise(tap, FingerTap{t.fingerId, t.position, finger.start, now - finger.startTime}, "tap");
        }
    }
    // Fingers that left the list (ended last frame, or canceled) are forgotten.
    std::erase_if(m_fingers, [&](const Finger& f) {
        for (const Touch& t : touches)
            if (t.fingerId == f.id) return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        return true;
    });

    // Pinch: the first two fingers in touch order; a lifted finger still gives its last move.
    const Touch* a = nullptr;
    const Touch* b = nullptr;
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Canceled) continue;
        (a ? b : a) = &t;
        if (b) break;
    }
    if (!a || !b) {
        // Forgetting the pair makes the next two-finger frame only record its spacing, so it is
        // not compared with that of an earlier pinch.
        m_pinchA = m_pinchB = -1;
        return;
    }
    const float distance = Vector2::Distance(a->position, b->position);
    const bool samePair = a->fingerId == m_pinchA && b->fingerId == m_pinchB;
    const float before = m_pinchDistance;
    m_pinchA = a->fingerId;
    m_pinchB = b->fingerId;
    m_pinchDistance = distance;
    // Two fingers on one spot give no ratio; the next frame measures from the new spacing.
    if (!samePair || before < 1e-3f || distance == before) return;
    // A spacing that grows from 200 to 220 pixels gives a scaleDelta of 1.1 and a distanceDelta of
    // 20.
    Raise(pinch,
          FingerPinch{a->fingerId, b->fingerId, (a->position + b->position) * 0.5f, distance / before,
                      distance - before},
          "pinch");
}

}  // namespace engine
