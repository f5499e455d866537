// The brick game's script-visible types (brick/brick_bind.cpp). Needs the engine's types registered first.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace BattleBrick {

void RegisterBrickTypes(engine::script::TypeRegistry& reg);

}  // namespace BattleBrick
