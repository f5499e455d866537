// Script view of the network manager.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "framework/network/NetworkManager.h"
#include "framework/network/NetworkTypes.h"

namespace Vorlin::Network {

// Each lambda adapts a manager call to types that scripts can pass, so a changed manager signature
// has to be matched here. The quoted names are what scripts look up; renaming one breaks its
// callers.
void RegisterNetworkTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    Class<NetworkManager, engine::Behaviour>(reg, "Vorlin.NetworkManager")
        .Field<&NetworkManager::LuaDispatch>(kScript | kDebug)
        .Method<[](NetworkManager& m, const std::string& host, std::int64_t port) {
            // The only instance method here whose result goes back to the script.
            return m.Connect(host, port);
        }>("Connect")
        .Method<[](NetworkManager& m) { m.Reconnect(); }>("Reconnect")
        .Method<[](NetworkManager& m) { m.Disconnect(); }>("Disconnect")
        // Scripts hold byte arrays as Lua strings.
        .Method<[](NetworkManager& m, const std::string& buff) {
            // Copies by the string's length, so zero bytes inside the data are kept.
            m.Send(std::vector<std::uint8_t>(buff.begin(), buff.end()));
        }>("Send")
        .Method<[](NetworkManager& m) { m.Reset(); }>("Reset")
        .StaticProperty<&NetworkManager::Instance>()
        .StaticMethod<[](const std::string& host) { return NetworkManager::GetIPAddress(host); }>(
            "GetIPAddress");
}

}  // namespace Vorlin::Network
