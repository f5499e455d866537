/*
 * Turns frame lengths into a mean rate and draws it as a label. Update gathers one rate per frame
 * and, when its countdown runs out, stores the mean that OnGUI shows until the next one.
 */
#include "world/render/FpsCounter.h"

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "framework/core/Format.h"

namespace world {

void FpsCounter::OnEnable() {
    // All zero: the first frame produces an average at once.
    _accum = 0;
    _frames = 0;
    _timeleft = 0;
    _fps = 0;
}

void FpsCounter::Update() {
    const float frame = engine::Time::unscaledDeltaTime();
    if (!(frame > 0)) return;  // a frame of no length has no rate
    _timeleft -= frame;
    // At time scale 1 a frame of 0.02 s adds 50; at scale 0.5 it adds 25.
    _accum += engine::Time::timeScale() / frame;
    ++_frames;
    if (_timeleft <= 0) {
        // This is the mean of the rates, not frames over time: frames of 0.01 s and 0.03 s give
        // (100 + 33.3) / 2 = 66.7, not 50.
        _fps = _accum / static_cast<float>(_frames);
        _timeleft = _updateInterval;
        _accum = 0;
        _frames = 0;
    }
}

void FpsCounter::OnGUI() {
    RenderFps(_fps, "FPS", {static_cast<float>(engine::Screen::width()) - 80, 0, 80, 20});
}

void FpsCounter::RenderFps(float fps, std::string_view s, const engine::Rect& rc) {
    const std::string text = Vorlin::Format("{0}: {1:F2}", s, fps);
    if (fps < 10)
        engine::GUI::SetColor(engine::Color::red());
    else if (fps < 30)
        engine::GUI::SetColor(engine::Color::yellow());
    else
        engine::GUI::SetColor(engine::Color::green());
    engine::GUI::Label(rc, text);
}

}  // namespace world
