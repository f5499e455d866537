// Script registration of the network manager.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin::Network {

/// Declares Vorlin.NetworkManager: Instance, LuaDispatch, Connect, Reconnect, Disconnect, Send (a byte
/// string), Reset and the static GetIPAddress. Needs the engine's core types (its base, Behaviour).
void RegisterNetworkTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin::Network
