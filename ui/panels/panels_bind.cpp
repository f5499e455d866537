// Script and template view of the panel animator and the panel state watcher.
#include "engine/anim/AnimScriptValues.h"
#include "engine/script/Bind.h"
#include "ui/WidgetTypes.h"
#include "ui/panels/PanelAnimator.h"
#include "ui/panels/PanelStateWatcher.h"

namespace widgets {

void RegisterPanelTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Vorlin::PanelAnimator;
    using Vorlin::MVVM::Watcher::PanelStateWatcher;
    using State = PanelStateWatcher::PanelState;

    Class<PanelAnimator, engine::ClipPlayer>(reg, PanelAnimator::kTypeName)
        .Field<&PanelAnimator::EnterClip>()
        .Field<&PanelAnimator::LeaveClip>();

    // The enumeration first: the watcher's type table then holds it as a plain member.
    Enum<State>(reg, std::string(PanelStateWatcher::kTypeName) + ".PanelState")
        .Value("kEnter", State::kEnter)
        .Value("kLeave", State::kLeave)
        .Value("kShow", State::kShow)
        .Value("kHide", State::kHide);
    Class<PanelStateWatcher, Vorlin::MVVM::ViewWatcher>(reg, PanelStateWatcher::kTypeName)
        .Event<&PanelStateWatcher::OnEnter>()
        .Event<&PanelStateWatcher::OnLeave>()
        .StaticProperty<&PanelStateWatcher::Offset>()
        .Method<&PanelStateWatcher::OnValueChanged>();
}

}  // namespace widgets
