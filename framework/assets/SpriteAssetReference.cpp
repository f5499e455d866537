/*
 * Joins the key and the sprite name into one catalogue address and owns the operation loaded from
 * it; a new load passes through the release step first.
 */
#include "framework/assets/SpriteAssetReference.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetOperation.h"

namespace Vorlin {

std::string SpriteAssetReference::Address() const {
    if (subObjectName.empty()) return assetKey;
    return assetKey + "[" + subObjectName + "]";
}

std::shared_ptr<engine::AssetOperation> SpriteAssetReference::LoadAssetAsync() {
    ReleaseAsset();
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!catalogue) return nullptr;
    m_operation = catalogue->LoadAssetAsync(Address());
    return m_operation;
}

void SpriteAssetReference::ReleaseAsset() {
    // The member is emptied before the catalogue is called, so a repeated release finds nothing
    // and cannot give the same operation back twice.
    std::shared_ptr<engine::AssetOperation> op = std::move(m_operation);
    m_operation.reset();
    if (!op || !op->IsValid()) return;
    if (engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current()) catalogue->Release(op);
}

}  // namespace Vorlin
