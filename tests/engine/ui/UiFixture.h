// Shared by the UI suites: a player, a 1920 x 1080 overlay canvas with a raycaster, widgets placed in
// screen pixels, input injection and the console lines of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rect.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "support/ConsoleCapture.h"

namespace uitest {

/// A new object under `parent` with the widget T, whose rectangle covers `screen` (pixels from the lower
/// left) when the parent covers the whole screen.
template <class T>
T* PlacedWidget(engine::GameObject* parent, const char* name, engine::Rect screen) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    T* w = go->AddComponent<T>();
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({screen.width, screen.height});
    rt->SetAnchoredPosition({screen.x, screen.y});
    return w;
}

struct UiFixture : ::testing::Test {
    engine::Player player;
    engine::InputSystem* in = engine::InputSystem::Get();
    engine::GameObject* canvas = nullptr;
    vtest::ConsoleCapture console;
    std::vector<std::string> events;  // "Name:Kind" from Record()

    UiFixture() {
        engine::Screen::SetResolution(1920, 1080);
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
    }

    /// A widget whose rectangle covers `screen` (pixels from the lower left) when its parent is the canvas.
    template <class T>
    T* Widget(engine::GameObject* parent, const char* name, engine::Rect screen) {
        return PlacedWidget<T>(parent, name, screen);
    }
    template <class T>
    T* Widget(const char* name, engine::Rect screen) {
        return Widget<T>(canvas, name, screen);
    }

    /// Records every UI event that reaches the object as "Name:Kind".
    void Record(engine::GameObject* go) {
        auto* trigger = go->AddComponent<engine::EventTrigger>();
        trigger->onTrigger.Add([this, name = go->GetName()](engine::EventTriggerType kind,
                                                            std::shared_ptr<engine::BaseEventData> data) {
            static const char* kNames[] = {"enter",    "exit", "down",      "up",     "click",
                                           "drag",     "drop", "scroll",    "update", "select",
                                           "deselect", "?",    "potential", "begin",  "end"};
            if (kind == engine::EventTriggerType::UpdateSelected) return;  // every frame; too chatty
            std::string entry = name + ":" + kNames[static_cast<int>(kind)];
            if (auto* p = dynamic_cast<engine::PointerEventData*>(data.get());
                p && kind == engine::EventTriggerType::PointerClick)
                entry += std::to_string(p->clickCount);
            events.push_back(entry);
        });
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            player.Step(1.f / 60.f);
    }
    void Tap(engine::Vector2 at, int finger = 0) {
        in->TouchDown(finger, at);
        in->TouchUp(finger, at);
        Step(2);
    }
    std::string Events() const {
        std::string all;
        for (const std::string& e : events)
            all += (all.empty() ? "" : " ") + e;
        return all;
    }
    /// A warning, error or exception containing `part`.
    bool Logged(std::string_view part) const { return console.CountProblems(part) > 0; }
};

}  // namespace uitest
