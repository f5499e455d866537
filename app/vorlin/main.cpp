// The headless client runner: steps the engine at a fixed frame time until the client quits or the frame
// limit is reached.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

void Usage() {
    std::printf("usage: vorlin [--frames N] [--dt SECONDS]\n");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    float dt = 1.f / 60.f;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (a == "--dt" && i + 1 < argc) {
            dt = static_cast<float>(std::atof(argv[++i]));
        } else {
            Usage();
            return a == "--help" ? 0 : 2;
        }
    }
    engine::Player player;
    engine::SceneManager::CreateScene("Empty", {}, engine::LoadSceneMode::Single);
    int ran = 0;
    while (ran < frames && !player.IsQuitRequested()) {
        player.Step(dt);
        ++ran;
    }
    std::printf("vorlin: ran %d frames of %.4f s (%.2f s of game time), %zu scene(s) loaded\n", ran, dt,
                engine::Time::time() + engine::Time::deltaTime(),
                engine::SceneManager::GetLoadedScenes().size());
    return 0;
}
