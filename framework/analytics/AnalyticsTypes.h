// Script registration of the analytics start-up and the SDK's component.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace analytics {

/// Declares AnalyticsInitializer (Initialize, IsInitialized, ServerList, Instance), AnalyticsSdkComponent
/// (configs) and the record AnalyticsConfig (appId, serverUrl), so the SDK's object template can set both
/// components. Needs the engine's core types. A script's Initialize starts the routine on the initializer.
void RegisterAnalyticsTypes(engine::script::TypeRegistry& reg);

}  // namespace analytics
