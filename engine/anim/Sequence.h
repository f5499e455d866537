// A tween made of tweens and callbacks placed on one timeline.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"

namespace engine {

/// Members are taken over by the sequence (they no longer run on their own) and must be fresh: made in
/// this frame, not started, not in another sequence. A sequence is filled in the frame it is made; after
/// it starts, additions are refused (logged). Its own delay, time mode and target apply to the whole;
/// member eases apply to each member. A member whose object is destroyed stops quietly while the rest
/// plays on.
class Sequence final : public Tween {
public:
    /// Places the tween at the current end of the sequence.
    Sequence* Append(Tween* tween);
    /// Places the tween at the start of the last placed item, running alongside it.
    Sequence* Join(Tween* tween);
    /// Places the tween at `atSeconds` from the sequence's start.
    Sequence* Insert(float atSeconds, Tween* tween);
    /// Lengthens the sequence by a pause.
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);
    Sequence* InsertCallback(float atSeconds, std::function<void()> callback);

    int memberCount() const { return static_cast<int>(m_items.size()); }

    /// Made through Tween::NewSequence.
    Sequence();
    ~Sequence() override;

protected:
    void Apply(float, float) override {}
    void GoTo(float t) override;

private:
    struct Item {
        float start = 0;
        std::unique_ptr<Tween> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    bool Place(float at, Tween* tween);
    bool CanAdd() const;

    std::vector<Item> m_items;
    float m_lastStart = 0;
    bool m_sorted = true;
};

}  // namespace engine
