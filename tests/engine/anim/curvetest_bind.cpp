// A test component holding a curve and a gradient as template fields, as game components do.
#include "CurveTestTypes.h"
#include "engine/anim/AnimScriptValues.h"

namespace curvetest {

void RegisterCurveTestTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    Class<CurveHolder, engine::Behaviour>(reg, "Test.CurveHolder")
        .Field<&CurveHolder::curve>()
        .Field<&CurveHolder::gradient>();
}

}  // namespace curvetest
