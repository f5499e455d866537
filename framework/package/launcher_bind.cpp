// The launcher for the scene loader, the start-up's type list and the call into the entry script.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "framework/FrameworkTypes.h"
#include "framework/locale/LocalizedText.h"
#include "framework/log/StaticFileLogger.h"
#include "framework/package/GameLauncher.h"
#include "framework/package/LauncherTypes.h"
#include "framework/package/PackageTypes.h"

namespace Vorlin::Package {

// Describes the launcher's fields to the type registry. The type name comes from
// GameLauncher::kTypeName, so it is spelled in one place only.
void RegisterLauncherTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    // Template and inspector only: scripts never see the launcher, only its game object.
    constexpr uint32_t kScene = kTemplate | kDebug;
    // A field takes part in templates only if it is listed here with kScene. retryRequest_ carries
    // kDebug alone, which keeps it out of templates.
    Class<GameLauncher, engine::Behaviour>(reg, GameLauncher::kTypeName)
        .Field<&GameLauncher::DefaultLanguage>(kScene)
        .Field<&GameLauncher::SupportedLanguageList>(kScene)
        .Field<&GameLauncher::ForceUpdatePanel>(kScene)
        .Field<&GameLauncher::ForceUpdateButton>(kScene)
        .Field<&GameLauncher::NetErrorPanel>(kScene)
        .Field<&GameLauncher::RetryRequest>(kScene)
        .Field<&GameLauncher::retryRequest_>(kDebug)
        .Field<&GameLauncher::AppVersion>(kScene)
        .Field<&GameLauncher::Version>(kScene)
        .Field<&GameLauncher::Progress>(kScene)
        .Field<&GameLauncher::Message>(kScene)
        .Field<&GameLauncher::FixDataTips>(kScene)
        .Field<&GameLauncher::FixData>(kScene);
}

// Gathers both registrations behind one call, with the framework types going in ahead of the
// launcher.
void RegisterStartupTypes(engine::script::TypeRegistry& reg) {
    RegisterFrameworkTypes(reg);
    RegisterLauncherTypes(reg);
}

// The argument order is the contract with the entry script: file logger, launcher object, version
// text. Changing it here means changing the script function as well. The launcher goes over as a
// plain GameObject, and any value the script returns is ignored.
void CallEntryStart(const engine::script::LuaRef& start, const std::shared_ptr<StaticFileLogger>& fileLogger,
                    engine::GameObject* launcher, const std::string& versionData) {
    engine::script::Call<void>(start, fileLogger, launcher, versionData);
}

}  // namespace Vorlin::Package
