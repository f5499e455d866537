#include "framework/FrameworkTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/script/EngineTypes.h"
#include "engine/ui/UiTypes.h"
#include "framework/audio/AudioTypes.h"
#include "framework/network/NetworkTypes.h"
#include "framework/package/PackageTypes.h"

namespace Vorlin {

void RegisterFrameworkTypes(engine::script::TypeRegistry& reg) {
    engine::RegisterEngineTypes(reg);
    engine::RegisterUiTypes(reg);  // the widgets register apart from the engine's list
    engine::RegisterAudioTypes(reg);
    RegisterLogTypes(reg);
    RegisterFrameworkCoreTypes(reg);
    RegisterIoTypes(reg);
    Crypto::RegisterCryptoTypes(reg);
    Package::RegisterPackageTypes(reg);
    Network::RegisterNetworkTypes(reg);
    Audio::RegisterAudioTypes(reg);
}

}  // namespace Vorlin
