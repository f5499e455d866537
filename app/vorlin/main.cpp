// The headless client runner: steps the engine at a fixed frame time until the client quits or the frame
// limit is reached.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace {

void Usage() {
    std::printf("usage: vorlin [--frames N] [--dt SECONDS]\n");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    float dt = 1.f / 60.f;
    bool realtime = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (a == "--realtime") {
            realtime = true;
        } else if (a == "--dt" && i + 1 < argc) {
            dt = static_cast<float>(std::atof(argv[++i]));
        } else {
            Usage();
            return a == "--help" ? 0 : 2;
        }
    }
    if (!(dt > 0.f)) dt = 1.f / 60.f;
    engine::Player player;
    engine::SceneManager::CreateScene("Empty", {}, engine::LoadSceneMode::Single);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    if (realtime)
        player.SetRealClock([start] { return std::chrono::duration<double>(Clock::now() - start).count(); });
    int ran = 0;
    while (ran < frames && !player.IsQuitRequested() && !engine::Application::IsQuitRequested()) {
        if (realtime) {
            // Real time: each frame is as long as it really took, paced to the target frame rate.
            int fps = engine::Time::targetFrameRate();
            if (fps > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / fps));
            auto now = Clock::now();
            player.Step(std::chrono::duration<float>(now - last).count());
            last = now;
        } else {
            player.Step(dt);
        }
        ++ran;
    }
    std::printf("vorlin: ran %d frames of %.4f s (%.2f s of game time), %zu scene(s) loaded\n", ran, dt,
                engine::Time::time() + engine::Time::deltaTime(),
                engine::SceneManager::GetLoadedScenes().size());
    return 0;
}
