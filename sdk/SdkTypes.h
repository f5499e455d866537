// Script-registry entries of the SDK bridge.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Sdk {

/// Sdk.QeErr, Sdk.QeUserInfo, Sdk.MainThreadQueue, Sdk.NativeCallbacks, Sdk.AppService and the ad and
/// game-centre facades with their enumerations and Sdk.TestGui (sdk_bind.cpp).
/// Script callbacks belong to the state that passed them. The engine's types must be registered first.
void RegisterSdkTypes(engine::script::TypeRegistry& reg);

}  // namespace Sdk
