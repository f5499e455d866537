// Flying reward icons: an icon pops up at a source slot, flies to a landing slot and waits there; later
// every landed icon flies on into the bag, one after another. Entry points for scripts and control events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Animation;
class GameObject;
class Transform;
}  // namespace engine

namespace Pelk {

/// Icons are clones of `Obj_Clone` beside it (same parent); its first child carries the icon image and an
/// `ImageSpriteWatcher`. Slots are transforms in that parent's space: their local positions are where the
/// icons go. Slot numbers are 1-based; a number outside its list (or a slot, template or bag left unset)
/// throws std::out_of_range / std::logic_error before anything is cloned.
class UICollectRes : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.UICollectRes";
    static constexpr float kPopHeight = 100;       ///< units the icon rises at its source slot
    static constexpr float kPopSeconds = 1;        ///< of the rise, eased back-out
    static constexpr float kFlightSpeed = 1000;    ///< units per second from source to landing slot
    static constexpr float kToBagSeconds = 1;      ///< flight into the bag
    static constexpr float kToBagInterval = 0.2f;  ///< between the icons' starts to the bag

    engine::Ref<engine::GameObject> Obj_Clone;
    engine::Ref<engine::Transform> TransformTarget;                  ///< the bag slot
    std::vector<engine::Ref<engine::Transform>> Trans_FormList;      ///< sources of type 1 rewards
    std::vector<engine::Ref<engine::Transform>> Trans_SpecFromList;  ///< sources of the other types
    std::vector<engine::Ref<engine::Transform>> Trans_ToList;        ///< landing slots
    std::vector<engine::Ref<engine::GameObject>> Obj_List;  ///< icons made by StartFly, until ResetData
    engine::Ref<engine::Animation> Anim_Play;  ///< plays "StageLootTip_bt" as an icon reaches the bag
    engine::Ref<engine::Animation> Anim_Car;   ///< plays "get" as an icon lands on its slot
    std::string img;                           ///< icon key of the last StartFly

    /// Pops an icon up at source slot `from` (of Trans_FormList for type 1, else Trans_SpecFromList), flies
    /// it to landing slot `to` at kFlightSpeed, then plays "get" and hides the icon, which stays listed.
    /// `quality` is not used.
    void StartFly(int64_t quality, int64_t from, int64_t type, int64_t to, const std::string& img);
    /// Flies an icon of the last StartFly's key from landing slot `from` into the bag, unlisted.
    void FlySpecialReward(int64_t from);
    /// Shows every listed icon again and flies it into the bag, the first after kToBagInterval, the next
    /// kToBagInterval later, and so on; each plays "StageLootTip_bt" and is destroyed on arrival. Icons
    /// already destroyed are skipped. The list is kept.
    void MoveAll();
    void MoveToPackge() { MoveAll(); }
    /// Forgets the listed icons (they are not destroyed).
    void ResetData() { Obj_List.clear(); }

private:
    engine::Transform& Slot(const std::vector<engine::Ref<engine::Transform>>& list, const char* listName,
                            int64_t number) const;
    engine::Transform& Bag() const;
    engine::GameObject& IconTemplate() const;
    engine::GameObject* Clone(engine::Vector3 at, const std::string& key);
    void PlayTip() const;
};

}  // namespace Pelk
