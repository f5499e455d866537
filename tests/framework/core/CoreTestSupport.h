// Small fixtures for the core service tests: a log recorder and a behaviour with settable hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/log/Log.h"
#include "support/LogCapture.h"

namespace coretest {

/// Records the text (after the stamp) of every log line while it lives.
using LogRecorder = vtest::LogCapture;

/// A behaviour whose frame hooks are set by the test.
class Hooks : public engine::Behaviour {
public:
    std::function<void()> onUpdate, onLateUpdate, onFixedUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
    void FixedUpdate() override {
        if (onFixedUpdate) onFixedUpdate();
    }
};

}  // namespace coretest
