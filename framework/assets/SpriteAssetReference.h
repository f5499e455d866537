// A reference to a sprite sheet set in the editor, whose sprite is chosen at run time by name.
#pragma once

#include <memory>
#include <string>

namespace engine {
class AssetOperation;
}

namespace Vorlin {

/// An asset key (a sheet such as "Assets/UI/Icons.png", possibly empty) plus the name of one sprite in it.
/// It holds at most one load of its own; loading again first gives the previous one back.
class SpriteAssetReference {
public:
    /// The sheet's key, set on the template; empty means "no sheet".
    std::string assetKey;
    /// The sprite inside the sheet, set by the component that owns the reference.
    std::string subObjectName;

    bool RuntimeKeyIsValid() const { return !assetKey.empty(); }
    /// The address loaded: assetKey + "[" + subObjectName + "]", or assetKey alone without a name.
    std::string Address() const;

    /// Starts loading the named sprite; null without an asset catalogue.
    std::shared_ptr<engine::AssetOperation> LoadAssetAsync();
    /// The load held, or null.
    const std::shared_ptr<engine::AssetOperation>& OperationHandle() const { return m_operation; }
    /// Gives the held load back to the catalogue and forgets it.
    void ReleaseAsset();

private:
    std::shared_ptr<engine::AssetOperation> m_operation;
};

}  // namespace Vorlin
