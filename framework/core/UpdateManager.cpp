/*
 * Each engine phase hook hands its own event to one guarded helper, which raises it and turns an
 * escaping exception into a console line naming the event, so a throwing callback does not unwind
 * into the engine.
 */
#include "framework/core/UpdateManager.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace Vorlin {

namespace {

void Dispatch(const engine::Event<>& event, const char* name) {
    try {
        event.Raise();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("UpdateManager.") + name + ": " + e.what());
    } catch (...) {
        engine::Debug::LogException(std::string("UpdateManager.") + name + ": unknown exception");
    }
}

}  // namespace

void UpdateManager::Reset() {
    OnUpdate.Clear();
    OnLateUpdate.Clear();
    OnFixedUpdate.Clear();
}

void UpdateManager::Update() {
    Dispatch(OnUpdate, "OnUpdate");
}

void UpdateManager::LateUpdate() {
    Dispatch(OnLateUpdate, "OnLateUpdate");
}

void UpdateManager::FixedUpdate() {
    Dispatch(OnFixedUpdate, "OnFixedUpdate");
}

void UpdateManager::OnTeardown() {
    // The base marks the type destroyed first; a duplicate being torn down empties just its own
    // lists.
    SingletonBehaviour::OnTeardown();
    Reset();
}

}  // namespace Vorlin
