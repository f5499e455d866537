// Script and template view of the followed fingers, the finger filter and the screen-depth conversion.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/FingerSelectable.h"
#include "engine/input/InputScriptValues.h"
#include "engine/input/InputTypes.h"

namespace engine {

void RegisterFingerTypes(script::TypeRegistry& reg) {
    using namespace script;

    Class<Finger>(reg, "Finger")
        .Field<&Finger::index>("index")
        .Field<&Finger::screenPosition>("screenPosition")
        .Field<&Finger::lastScreenPosition>("lastScreenPosition")
        .Field<&Finger::startScreenPosition>("startScreenPosition")
        .Field<&Finger::startedOverGui>("startedOverGui")
        .Field<&Finger::up>("up")
        .Field<&Finger::age>("age");
    Static(reg, "Fingers")
        .StaticMethod<[] {
            const Fingers* f = Fingers::Get();
            return f ? f->fingers() : std::vector<Finger>{};
        }>("GetFingers")
        .StaticMethod<[](const std::vector<Finger>& f) { return Fingers::GetScreenCenter(f); }>(
            "GetScreenCenter")
        .StaticMethod<[](const std::vector<Finger>& f) { return Fingers::GetLastScreenCenter(f); }>(
            "GetLastScreenCenter");

    Class<FingerSelectable, Behaviour>(reg, "FingerSelectable")
        .Property<&FingerSelectable::isSelected>("isSelected", kScript | kDebug)
        .Method<&FingerSelectable::Select>("Select")
        .Method<&FingerSelectable::Deselect>("Deselect");

    Enum<FingerFilter::FilterType>(reg, "FingerFilter.FilterType")
        .Value("AllFingers", FingerFilter::FilterType::AllFingers)
        .Value("ManuallyAddedFingers", FingerFilter::FilterType::ManuallyAddedFingers);
    Class<FingerFilter>(reg, "FingerFilter")
        .Constructor<[] { return FingerFilter{}; }>()
        .Field<&FingerFilter::filter>("filter")
        .Field<&FingerFilter::ignoreStartedOverGui>("ignoreStartedOverGui")
        .Field<&FingerFilter::requiredSelectable>("requiredSelectable");

    Enum<ScreenDepth::ConversionType>(reg, "ScreenDepth.ConversionType")
        .Value("DepthIntercept", ScreenDepth::ConversionType::DepthIntercept);
    Class<ScreenDepth>(reg, "ScreenDepth")
        .Constructor<[] { return ScreenDepth{}; }>()
        .Field<&ScreenDepth::conversion>("conversion")
        .Field<&ScreenDepth::camera>("camera")
        .Field<&ScreenDepth::distance>("distance");
}

}  // namespace engine
