// Script and template view of the floating monster info, the turn clips and the camera shake.
#include "battle/BattleTypes.h"
#include "battle/units/UnitId.h"
#include "battle/visuals/RotateAnim.h"
#include "battle/visuals/ShakeTrigger.h"
#include "battle/visuals/UIMonsterInfo.h"
#include "engine/anim/AnimScriptValues.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/TextColorWatcher.h"

namespace Battle {

void RegisterMonsterInfoTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kLive = kScript | kDebug;  // set while the panel follows, not by templates
    using I = UIMonsterInfo;

    // Set takes a configuration row, which has no script type: the spawner calls it from C++.
    Class<I, engine::Behaviour>(reg, I::kTypeName)
        .Field<&I::iconWatcher>()
        .Field<&I::nameWatcher>()
        .Field<&I::hpValue>()
        .Field<&I::colorWatcher>()
        .Field<&I::m_owner>(kLive)
        .Field<&I::parent>(kLive)
        .Field<&I::localZ>(kLive)
        .Field<&I::extraHeight>(kLive)
        .StaticProperty<[] { return std::vector<engine::Color>(I::colors.begin(), I::colors.end()); }>(
            "colors");

    using R = visuals::RotateAnim;
    Class<R, engine::Behaviour>(reg, R::kTypeName)
        .Field<&R::leftAnim>()
        .Field<&R::rightAnim>()
        .Field<&R::startRotateY>(kLive)
        .Field<&R::m_target>()
        .Field<&R::anim>(kDebug);

    Class<ShakeTrigger, engine::Behaviour>(reg, ShakeTrigger::kTypeName)
        .Field<&ShakeTrigger::shakeParams>(kTemplate | kDebug)
        .Method<&ShakeTrigger::Stomp>();
}

}  // namespace Battle
