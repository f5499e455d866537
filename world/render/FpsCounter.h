// The frame-rate label in the top right corner of the screen, averaged over half a second and coloured by
// speed.
#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/ui/ImGui.h"

namespace world {

class FpsCounter final : public engine::Behaviour, public engine::GuiDrawer {
public:
    static constexpr float _updateInterval = 0.5f;

    /// The last average, frames per second of game time (0 while the game is paused).
    float Fps() const { return _fps; }
    /// Draws "<s>: <fps to two decimals>" as a label in rc: red below 10, yellow below 30, else green.
    /// The GUI colour stays set afterwards.
    void RenderFps(float fps, std::string_view s, const engine::Rect& rc);

    void OnGUI() override;

    float _accum = 0;
    int _frames = 0;
    float _timeleft = 0;
    float _fps = 0;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace world
