/*
 * Fills one type registry by calling each module's registration function in a fixed order, engine
 * first. Nothing is kept here; the registry passed in carries the result from call to call.
 */
#include "framework/FrameworkTypes.h"

#include "engine/script/EngineTypes.h"
#include "framework/analytics/AnalyticsTypes.h"
#include "framework/assets/AssetTypes.h"
#include "framework/audio/AudioTypes.h"
#include "framework/locale/LocaleTypes.h"
#include "framework/lua/LuaTypes.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/network/NetworkTypes.h"
#include "framework/package/PackageTypes.h"

namespace Vorlin {

void RegisterFrameworkTypes(engine::script::TypeRegistry& reg) {
    // Comes first because framework modules build on engine types; the core module, for example,
    // needs the engine's core and asset types.
    engine::RegisterEngineTypes(reg);
    RegisterLogTypes(reg);
    RegisterFrameworkCoreTypes(reg);
    RegisterIoTypes(reg);
    Crypto::RegisterCryptoTypes(reg);
    Package::RegisterPackageTypes(reg);  // with the notices, extraction and update
    RegisterAssetLoaderTypes(reg);
    Locale::RegisterLocaleTypes(reg);
    MVVM::RegisterMvvmTypes(reg);
    RegisterLuaTypes(reg);
    Network::RegisterNetworkTypes(reg);
    Audio::RegisterAudioTypes(reg);
    ::analytics::RegisterAnalyticsTypes(reg);
}

}  // namespace Vorlin
