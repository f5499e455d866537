// Script and template view of the followed fingers, the finger filter and the screen-depth conversion.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/FingerSelectable.h"
#include "engine/input/InputScriptValues.h"
#include "engine/script/EngineTypes.h"

namespace engine {

// Adds the finger types to the registry, each with the members scripts may reach. A member added
// to one of these C++ types stays out of this registration until it is listed here.
void RegisterFingerTypes(script::TypeRegistry& reg) {
    using namespace script;

    // Declared with fields but no constructor, unlike FingerFilter and ScreenDepth below;
    // GetFingers hands scripts the filled records.
    Class<Finger>(reg, "Finger")
        .Field<&Finger::index>()
        .Field<&Finger::screenPosition>()
        .Field<&Finger::lastScreenPosition>()
        .Field<&Finger::startScreenPosition>()
        .Field<&Finger::startedOverGui>()
        .Field<&Finger::up>()
        .Field<&Finger::age>();
    Static(reg, "Fingers")
        .StaticMethod<[] {
            // When Get returns null, scripts receive an empty list, so they can loop over the
            // result without a null check.
            const Fingers* f = Fingers::Get();
            return f ? f->fingers() : std::vector<Finger>{};
        }>("GetFingers")
        .StaticMethod<[](const std::vector<Finger>& f) { return Fingers::GetScreenCenter(f); }>(
            "GetScreenCenter")
        .StaticMethod<[](const std::vector<Finger>& f) { return Fingers::GetLastScreenCenter(f); }>(
            "GetLastScreenCenter");

    // Exposes the selection state as a property and its changes as the two methods, Select and
    // Deselect.
    Class<FingerSelectable, Behaviour>(reg, "FingerSelectable")
        .Property<&FingerSelectable::isSelected>(kScript | kDebug)
        .Method<&FingerSelectable::Select>()
        .Method<&FingerSelectable::Deselect>();

    Enum<FingerFilter::FilterType>(reg, "FingerFilter.FilterType")
        .Value("AllFingers", FingerFilter::FilterType::AllFingers)
        .Value("ManuallyAddedFingers", FingerFilter::FilterType::ManuallyAddedFingers);
    Class<FingerFilter>(reg, "FingerFilter")
        .Constructor<[] { return FingerFilter{}; }>()
        .Field<&FingerFilter::filter>()
        .Field<&FingerFilter::ignoreStartedOverGui>()
        .Field<&FingerFilter::requiredSelectable>();

    Enum<ScreenDepth::ConversionType>(reg, "ScreenDepth.ConversionType")
        .Value("DepthIntercept", ScreenDepth::ConversionType::DepthIntercept);
    Class<ScreenDepth>(reg, "ScreenDepth")
        .Constructor<[] { return ScreenDepth{}; }>()
        .Field<&ScreenDepth::conversion>()
        .Field<&ScreenDepth::camera>()
        .Field<&ScreenDepth::distance>();
}

}  // namespace engine
