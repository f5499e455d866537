/*
 * Declares a test component with a curve and a gradient as fields, and the function that registers
 * it for scripts.
 */
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/ColorGradient.h"
#include "engine/core/Behaviour.h"
#include "engine/script/TypeRegistry.h"

namespace curvetest {

struct CurveHolder : engine::Behaviour {
    engine::AnimationCurve curve;
    engine::ColorGradient gradient;
};

void RegisterCurveTestTypes(engine::script::TypeRegistry& reg);

}  // namespace curvetest
