// The analytics SDK's scene component: its configuration entries and the engine notices it forwards.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "framework/analytics/AnalyticsConfig.h"

namespace analytics {

class IAnalyticsSdk;

/// Sits on the SDK's object (from its object template, beside AnalyticsInitializer). Holds the
/// configuration entries set in the template (the first is the one the start-up uses) and, while enabled,
/// forwards scene loads and unloads and the application's end to the SDK as automatic events.
class AnalyticsSdkComponent : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AnalyticsSdkComponent";

    std::vector<AnalyticsConfig> configs;

    /// The SDK this component configures: AnalyticsSdk::Default().
    IAnalyticsSdk& Sdk() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

private:
    engine::EventToken m_loaded = 0;
    engine::EventToken m_unloaded = 0;
};

}  // namespace analytics
