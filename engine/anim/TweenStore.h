// Internal to engine/anim: the animation system's list of tweens.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
class Tween;
}

namespace engine::animdetail {

struct TweenStore {
    std::vector<std::unique_ptr<Tween>> active;   // top-level tweens, creation order
    std::vector<std::unique_ptr<Tween>> pending;  // made since the last step
    bool stepping = false;

    // Room made with the player for the tweens a busy scene runs at once, so the first peak in a fight
    // allocates nothing.
    static constexpr std::size_t kRoom = 32;
    TweenStore() {
        active.reserve(kRoom);
        pending.reserve(kRoom);
    }

    Tween* Add(std::unique_ptr<Tween> t);
    /// Hands a fresh tween over to a sequence; null when it is not in the store or has run already.
    std::unique_ptr<Tween> Take(Tween* t);
    void Step(float scaledDelta, float unscaledDelta);
    ~TweenStore();
};

}  // namespace engine::animdetail
