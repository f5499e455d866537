// The shared colour gradient of the rainbow texts, a data asset of the built-in resources.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/ColorGradient.h"

namespace engine::script {
class TypeRegistry;
class Value;
}  // namespace engine::script

namespace widgets {

/// A gradient whose colour keys the rainbow texts step through, and the shifts per second.
class GradientColorData {
public:
    engine::ColorGradient gradient;
    float scrollSpeed = 5;

    /// The folder of the built-in resources: a data asset "<name>" is the JSON file
    /// "Assets/Resources/<name>.asset" there, read through the current asset catalogue.
    static constexpr const char* kResourceFolder = "Assets/Resources/";
    /// The asset of that name, or null with an Error line naming what failed (no catalogue, no such file,
    /// not JSON, a field of the wrong kind). The name must be a plain file name.
    static std::shared_ptr<GradientColorData> Load(const std::string& name);
};

/// Sets the fields from a value read from JSON ({"gradient": {...}, "scrollSpeed": 5}), through the type
/// registry (effects_bind.cpp, where the binder's conversions live). False with `error` filled.
bool ReadGradientColorData(const engine::script::Value& value, const engine::script::TypeRegistry& reg,
                           GradientColorData& out, std::string& error);

}  // namespace widgets
