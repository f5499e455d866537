// Script view of the analytics start-up.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/script/Bind.h"
#include "framework/analytics/AnalyticsInitializer.h"
#include "framework/analytics/AnalyticsSdkComponent.h"
#include "framework/analytics/AnalyticsTypes.h"

// Configuration entries are plain records in templates and scripts.
template <>
struct engine::script::IsScriptValue<analytics::AnalyticsConfig> : std::true_type {};

namespace analytics {

void RegisterAnalyticsTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // Both constructor arguments default to an empty string, so a script can create a blank entry
    // and fill in its fields afterwards.
    Class<AnalyticsConfig>(reg, "AnalyticsConfig")
        .Constructor<[](std::string appId, std::string serverUrl) {
            return AnalyticsConfig{std::move(appId), std::move(serverUrl)};
        }>(Defaults("", ""))
        .Field<&AnalyticsConfig::appId>()
        .Field<&AnalyticsConfig::serverUrl>();

    Class<AnalyticsSdkComponent, engine::Behaviour>(reg, AnalyticsSdkComponent::kTypeName)
        .Field<&AnalyticsSdkComponent::configs>();

    // The start-up is a routine, which scripts do not get to see: their Initialize call starts it
    // with the component itself as host and returns nothing. A script that has to know when the
    // start-up is through reads IsInitialized, which has a getter only and so cannot be written
    // from a script.
    Class<AnalyticsInitializer, engine::Behaviour>(reg, AnalyticsInitializer::kTypeName)
        .Field<&AnalyticsInitializer::ServerList>()
        .Property<[](const AnalyticsInitializer& a) { return a.IsInitialized(); }>("IsInitialized")
        .Method<[](AnalyticsInitializer& a) { a.StartRoutine(a.Initialize()); }>("Initialize")
        .StaticProperty<&AnalyticsInitializer::Instance>();
}

}  // namespace analytics
