// Shared fixtures of the SDK bridge tests: a console recorder and a running player with the main-thread
// queue, a holder for the account requests and its own persistent folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/net/NetworkPoll.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ProtectedPreferences.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "sdk/AppService.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/NativeCallbacks.h"
#include "sdk/SdkTypes.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace sdktest {

/// Every console line while it lives, from any thread.
using ConsoleRecorder = vtest::ConsoleCapture;

/// The engine's and the SDK's script types, for a test's script environments (it must outlive them).
struct SdkRegistry {
    SdkRegistry() {
        engine::RegisterEngineTypes(reg);
        Sdk::RegisterSdkTypes(reg);
    }
    engine::script::TypeRegistry reg;
};

/// One answer of a bridge operation.
struct Answer {
    int code = 0;
    std::string message;
};

/// A player with the queue made at start and a holder component, in a persistent folder of its own; the
/// account service starts from nothing (as a new process would) and the callback registry is empty.
class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedPersistent = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(persistent.Path());
        engine::Preferences::Reload();
        engine::ProtectedPreferences::Reload();
        Sdk::AppService::ResetForTests();
        Sdk::NativeCallbacks::Clear();
        queue = Sdk::MainThreadQueue::Instance();
        holderObject = engine::GameObject::Create("holder");
        holder = holderObject->AddComponent<engine::Behaviour>();
    }
    void TearDown() override {
        Sdk::AppService::ResetForTests();
        Sdk::NativeCallbacks::Clear();
        engine::Preferences::Reload();
        engine::ProtectedPreferences::Reload();
        engine::Application::SetPersistentDataPath(savedPersistent);
    }

    /// A callback that records its answers.
    Sdk::ResultCallback Recorder() {
        return [this](int code, std::string message) { answers.push_back({code, std::move(message)}); };
    }
    /// Frames (with the network polled first, as the frame loop does) until `done` or about 10 s.
    void PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            engine::PollNetwork();
            player.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    /// Pumps until `count` answers arrived, then a few frames more so that a second answer would show.
    void PumpAnswers(std::size_t count = 1) {
        PumpUntil([&] { return answers.size() >= count; });
        for (int i = 0; i < 5; ++i) {
            engine::PollNetwork();
            player.Step(0.02f);
        }
    }

    ConsoleRecorder console;
    vtest::TempDir persistent;
    std::string savedPersistent;
    engine::Player player;
    Sdk::MainThreadQueue* queue = nullptr;
    engine::GameObject* holderObject = nullptr;
    engine::Behaviour* holder = nullptr;
    std::vector<Answer> answers;
};

}  // namespace sdktest
