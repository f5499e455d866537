// Script view of the device and process facts, quitting and the stored preferences.
#include <optional>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

void RegisterPlatformTypes(script::TypeRegistry& reg) {
    using namespace script;

    Enum<RuntimePlatform>(reg, "RuntimePlatform")
        .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer)
        .Value("WindowsPlayer", RuntimePlatform::WindowsPlayer)
        .Value("OSXPlayer", RuntimePlatform::OSXPlayer)
        .Value("Android", RuntimePlatform::Android)
        .Value("IPhonePlayer", RuntimePlatform::IPhonePlayer)
        .Value("WebGL", RuntimePlatform::WebGL);
    Enum<NetworkReachability>(reg, "NetworkReachability")
        .Value("NotReachable", NetworkReachability::NotReachable)
        .Value("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork)
        .Value("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);

    Static(reg, "Application")
        .StaticProperty<&Application::PersistentDataPath>("persistentDataPath")
        .StaticProperty<&Application::ReadOnlyDataPath>("readOnlyDataPath")
        .StaticProperty<&Application::platform>("platform")
        .StaticProperty<&Application::identifier>("identifier")
        .StaticProperty<&Application::version>("version")
        .StaticProperty<&Application::internetReachability>("internetReachability")
        .StaticProperty<&Application::DeviceUniqueIdentifier>("deviceUniqueIdentifier")
        .StaticProperty<&Application::IsQuitRequested>("isQuitRequested")
        .StaticMethod<[](const std::string& url) { Application::OpenURL(url); }>("OpenURL")
        .StaticMethod<[](std::optional<int> code) { Application::Quit(code.value_or(0)); }>("Quit");

    Static(reg, "Preferences")
        .StaticMethod<[](const std::string& k, int v) { Preferences::SetInt(k, v); }>("SetInt")
        .StaticMethod<[](const std::string& k, std::optional<int> d) {
            return Preferences::GetInt(k, d.value_or(0));
        }>("GetInt")
        .StaticMethod<[](const std::string& k, float v) { Preferences::SetFloat(k, v); }>("SetFloat")
        .StaticMethod<[](const std::string& k, std::optional<float> d) {
            return Preferences::GetFloat(k, d.value_or(0.f));
        }>("GetFloat")
        .StaticMethod<[](const std::string& k, const std::string& v) { Preferences::SetString(k, v); }>(
            "SetString")
        .StaticMethod<[](const std::string& k, std::optional<std::string> d) {
            return Preferences::GetString(k, d.value_or(""));
        }>("GetString")
        .StaticMethod<&Preferences::HasKey>("HasKey")
        .StaticMethod<&Preferences::DeleteKey>("DeleteKey")
        .StaticMethod<&Preferences::DeleteAll>("DeleteAll")
        .StaticMethod<&Preferences::Save>("Save");
}

}  // namespace engine
