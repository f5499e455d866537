/*
 * Forwards scene changes and the application's end to the current analytics SDK, listening to
 * scene events only between OnEnable and OnDisable.
 */
#include "framework/analytics/AnalyticsSdkComponent.h"

#include "engine/core/Scene.h"
#include "framework/analytics/AnalyticsSdk.h"

namespace analytics {

IAnalyticsSdk& AnalyticsSdkComponent::Sdk() const {
    return AnalyticsSdk::Default();
}

void AnalyticsSdkComponent::OnEnable() {
    // The SDK is looked up at each event, so an instance installed later still receives the
    // notices; a null scene is skipped.
    m_loaded = engine::SceneManager::sceneLoaded().Add([](engine::Scene* scene, engine::LoadSceneMode) {
        if (scene) AnalyticsSdk::Default().NotifyAutoEvent(AutoTrackEvent::SceneLoad, scene->name());
    });
    m_unloaded = engine::SceneManager::sceneUnloaded().Add([](engine::Scene* scene) {
        if (scene) AnalyticsSdk::Default().NotifyAutoEvent(AutoTrackEvent::SceneUnload, scene->name());
    });
}

void AnalyticsSdkComponent::OnDisable() {
    engine::SceneManager::sceneLoaded().Remove(m_loaded);
    engine::SceneManager::sceneUnloaded().Remove(m_unloaded);
    // Back to the initial value, so no removed token is kept.
    m_loaded = m_unloaded = 0;
}

void AnalyticsSdkComponent::OnApplicationQuit() {
    AnalyticsSdk::Default().NotifyAutoEvent(AutoTrackEvent::AppEnd, {});
}

}  // namespace analytics
