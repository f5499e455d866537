// Script registration of the asset and scene loader, the sprite loader and the named registries.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin {

/// Declares Vorlin.AssetLoader (its callback forms; the routine forms are for C++ routine hosts),
/// Vorlin.ImageSpriteLoader, Vorlin.SpriteFinder and Vorlin.MaterialFinder. Needs the engine's core, asset,
/// render and UI types. Scene callbacks receive the engine's SceneInstance (nil after a failed load).
void RegisterAssetLoaderTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin
