// Script view of the device and process facts, quitting and the stored preferences.
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

// Registers two enums, then two static script classes bound straight to the C++ functions, so a
// script call acts on the same process-wide state as engine code. The functions that set paths,
// platform, identifier, version or reachability are not registered: scripts can read these facts
// but not change them.
void RegisterPlatformTypes(script::TypeRegistry& reg) {
    using namespace script;

    // Names are spelled out by hand, so a new enumerator needs its own line here to reach scripts.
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

    // A text argument gives a script name that differs from the C++ one. Quit's default is
    // repeated because a function pointer carries no default arguments.
    Static(reg, "Application")
        .StaticProperty<&Application::PersistentDataPath>("persistentDataPath")
        .StaticProperty<&Application::ReadOnlyDataPath>("readOnlyDataPath")
        .StaticProperty<&Application::platform>()
        .StaticProperty<&Application::identifier>()
        .StaticProperty<&Application::version>()
        .StaticProperty<&Application::internetReachability>()
        .StaticProperty<&Application::DeviceUniqueIdentifier>("deviceUniqueIdentifier")
        .StaticProperty<&Application::IsQuitRequested>("isQuitRequested")
        .StaticMethod<&Application::OpenURL>()
        .StaticMethod<&Application::Quit>(Defaults(0));

    // Set and Delete calls change memory only; Save writes them. The defaults repeat those in
    // Preferences.h and must be kept in step.
    Static(reg, "Preferences")
        .StaticMethod<&Preferences::SetInt>()
        .StaticMethod<&Preferences::GetInt>(Defaults(0))
        .StaticMethod<&Preferences::SetFloat>()
        .StaticMethod<&Preferences::GetFloat>(Defaults(0.f))
        .StaticMethod<&Preferences::SetString>()
        .StaticMethod<&Preferences::GetString>(Defaults(""))
        .StaticMethod<&Preferences::HasKey>()
        .StaticMethod<&Preferences::DeleteKey>()
        .StaticMethod<&Preferences::DeleteAll>()
        .StaticMethod<&Preferences::Save>();
}

}  // namespace engine
