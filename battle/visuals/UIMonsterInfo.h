// The pooled floating panel over a monster on the battle UI: its name, its icon, a name colour by quality and
// a hit-point bar, following the monster until its handle reads dead.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
}
namespace table {
struct EnemyDefine;
}
namespace Vorlin::MVVM::Watcher {
class ImageSpriteWatcher;
class LocalizedTextWatcher;
class SliderValueWatcher;
class TextColorWatcher;
}  // namespace Vorlin::MVVM::Watcher

namespace Battle {

class Unit;
class UnitId;

class UIMonsterInfo : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.UIMonsterInfo";

    /// The panel's watchers, set on the template.
    engine::Ref<Vorlin::MVVM::Watcher::ImageSpriteWatcher> iconWatcher;
    engine::Ref<Vorlin::MVVM::Watcher::LocalizedTextWatcher> nameWatcher;
    engine::Ref<Vorlin::MVVM::Watcher::SliderValueWatcher> hpValue;
    engine::Ref<Vorlin::MVVM::Watcher::TextColorWatcher> colorWatcher;
    /// The monster followed; dropped when it reads dead.
    std::shared_ptr<UnitId> m_owner;
    /// The battle's floating-UI rectangle (the agent's uiPool).
    engine::Ref<engine::RectTransform> parent;
    /// The panel's local depth, kept while it follows.
    float localZ = 0;
    /// The offset above the monster, in world units.
    engine::Vector3 extraHeight{0, 1, 0};
    /// The name colours of qualities 1 to 6: white, green, blue, purple, orange, red.
    static const std::array<engine::Color, 6> colors;

    /// Shows the enemy row's icon, name and quality colour over `owner` with a full bar, and follows it.
    void Set(const table::EnemyDefine& define, Unit* owner);

protected:
    /// After the frame's animation step, so the panel sits where the monster was drawn.
    void LateUpdate() override;

private:
    void Follow(const Unit* owner);
};

}  // namespace Battle
