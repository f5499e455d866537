// Fixture of the watcher suites: a player stepped at a fixed step, a registry that can clone objects, a
// panel to put watchers on, and the console lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "support/ConsoleCapture.h"

namespace vtest {

class WatcherTest : public ::testing::Test {
protected:
    /// Without `registerCore` the suite declares its own types (and installs the factory) itself.
    explicit WatcherTest(bool registerCore = true) {
        if (!registerCore) return;
        engine::RegisterMathTypes(reg);
        engine::RegisterCoreTypes(reg);
        reg.InstallComponentFactory();
    }

    engine::GameObject* Panel() {
        if (!panel_) panel_ = engine::GameObject::Create("Panel");
        return panel_;
    }
    engine::GameObject* Child(const char* name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, (parent ? parent : Panel())->transform());
    }
    /// A watcher of kind W on a new child of the panel.
    template <class W>
    W* Add(const char* name) {
        return Child(name)->AddComponent<W>();
    }
    /// A watcher of kind W on a new child of the panel, with a new widget of kind T there as its Target.
    template <class W, class T>
    W* AddWith(const char* name, T** widget = nullptr) {
        engine::GameObject* go = Child(name);
        T* target = go->AddComponent<T>();
        W* watcher = go->AddComponent<W>();
        watcher->Target = target;
        if (widget) *widget = target;
        return watcher;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
    int CountLines(std::string_view text) const { return console.Count(text); }
    int ErrorLines() const { return console.Errors(); }

    vtest::ConsoleCapture console;
    engine::script::TypeRegistry reg;  // outlives the player, whose objects it made
    engine::Player player;

private:
    engine::GameObject* panel_ = nullptr;
};

}  // namespace vtest
