/*
 * Moves reward icons in stages, with the landing flight started by the completion callback of the
 * pop. StartFly validates its slots and template, clones an icon, lists it in Obj_List, pops it up
 * and sends it to its landing slot. MoveAll later takes the listed icons to the bag, while
 * FlySpecialReward sends an extra clone there using the key StartFly left in img. Callbacks hold
 * Refs rather than pointers, because the collector, the icon or the slot may be gone when a tween
 * ends.
 */
#include "ui/widgets/UICollectRes.h"

#include <stdexcept>

#include "engine/anim/Animation.h"
#include "engine/anim/Tween.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/core/EngineExtension.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"

namespace Pelk {

namespace {

using Vorlin::MVVM::Watcher::ImageSpriteWatcher;

ImageSpriteWatcher* IconWatcher(engine::GameObject& icon) {
    if (icon.transform()->childCount() == 0) return nullptr;
    return icon.transform()->GetChild(0)->gameObject()->GetComponent<ImageSpriteWatcher>();
}

// Switches only the Image components of direct children, so a hidden icon stays alive and keeps
// its place for MoveAll.
void SetChildImagesEnabled(engine::GameObject& icon, bool enabled) {
    engine::Transform* t = icon.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* image = t->GetChild(i)->gameObject()->GetComponent<engine::Image>())
            image->SetEnabled(enabled);
}

}  // namespace

engine::Transform& UICollectRes::Slot(const std::vector<engine::Ref<engine::Transform>>& list,
                                      const char* listName, int64_t number) const {
    // Checked while still signed, because 0 or a negative number would wrap to a huge index in the
    // cast below. With 3 slots, numbers 1 to 3 pass and map to indices 0 to 2.
    if (number < 1 || number > int64_t(list.size()))
        throw std::out_of_range("UICollectRes on " + Vorlin::EngineExtension::GetFullPath(this) + ": slot " +
                                std::to_string(number) + " outside " + listName + " (" +
                                std::to_string(list.size()) + " slots)");
    engine::Transform* slot = list[size_t(number - 1)].Get();
    if (!slot)
        throw std::logic_error("UICollectRes on " + Vorlin::EngineExtension::GetFullPath(this) + ": slot " +
                               std::to_string(number) + " of " + listName + " is not set");
    return *slot;
}

engine::Transform& UICollectRes::Bag() const {
    engine::Transform* bag = TransformTarget.Get();
    if (!bag)
        throw std::logic_error("UICollectRes on " + Vorlin::EngineExtension::GetFullPath(this) +
                               " has no TransformTarget");
    return *bag;
}

engine::GameObject& UICollectRes::IconTemplate() const {
    engine::GameObject* original = Obj_Clone.Get();
    // Checking the watcher here is what lets Clone use the first child and its watcher without
    // null tests.
    if (!original || !IconWatcher(*original))
        throw std::logic_error("UICollectRes on " + Vorlin::EngineExtension::GetFullPath(this) +
                               " has no Obj_Clone whose first child has an ImageSpriteWatcher");
    return *original;
}

engine::GameObject* UICollectRes::Clone(engine::Vector3 at, const std::string& key) {
    engine::GameObject& original = IconTemplate();
    engine::GameObject* icon = engine::Instantiate(&original, original.transform()->parent());
    icon->transform()->SetLocalScale(engine::Vector3(1, 1, 1));
    icon->transform()->SetLocalPosition(at);
    engine::GameObject* face = icon->transform()->GetChild(0)->gameObject();
    // The watcher gets its key before the face is activated, not after it is already showing.
    IconWatcher(*icon)->OnValueChanged(key);
    face->SetActive(true);
    return icon;
}

void UICollectRes::PlayTip() const {
    if (engine::Animation* anim = Anim_Play.Get()) anim->Play("StageLootTip_bt");
}

void UICollectRes::StartFly(int64_t /*quality*/, int64_t from, int64_t type, int64_t to,
                            const std::string& key) {
    // Every slot is checked before the clone exists, so a bad number leaves no icon behind.
    engine::Transform& source = Slot(type == 1 ? Trans_FormList : Trans_SpecFromList,
                                     type == 1 ? "Trans_FormList" : "Trans_SpecFromList", from);
    engine::Ref<engine::Transform> landing(&Slot(Trans_ToList, "Trans_ToList", to));
    // Called for its checks alone: a missing template throws before img is changed, so the
    // previous key survives a failed call.
    IconTemplate();
    img = key;
    // Copied by value, because the pop's callback runs later and needs the source position as it
    // was at launch.
    const engine::Vector3 start = source.localPosition();
    engine::GameObject* icon = Clone(start, img);
    Obj_List.emplace_back(icon);
    icon->SetActive(true);

    engine::Ref<engine::GameObject> flying(icon);
    engine::Ref<UICollectRes> self(this);
    engine::Tween* pop = engine::Tween::LocalMoveY(icon->transform(), start.y + kPopHeight, kPopSeconds);
    if (!pop) return;
    pop->SetEase(engine::Ease::OutBack)->OnComplete([flying, landing, start, self] {
        engine::GameObject* go = flying.Get();
        engine::Transform* slot = landing.Get();
        if (!go || !slot) return;
        const engine::Vector3 end = slot->localPosition();
        // The speed is constant, so distance sets the time: slots 500 units apart take 0.5 s. The
        // distance is measured from the source slot, not from the height the icon has popped up
        // to.
        engine::Tween* flight =
            engine::Tween::LocalMove(go->transform(), end, (end - start).Magnitude() / kFlightSpeed);
        if (!flight) return;
        flight->OnComplete([flying, self] {
            if (UICollectRes* collector = self.Get())
                if (engine::Animation* anim = collector->Anim_Car.Get()) anim->Play("get");
            if (engine::GameObject* landed = flying.Get()) SetChildImagesEnabled(*landed, false);
        });
    });
}

void UICollectRes::FlySpecialReward(int64_t from) {
    // Landing slots serve as starting points here. Both lookups come before Clone, so a throw
    // leaves no stray icon.
    engine::Transform& start = Slot(Trans_ToList, "Trans_ToList", from);
    engine::Transform& bag = Bag();
    engine::GameObject* icon = Clone(start.localPosition(), img);
    engine::Ref<engine::GameObject> flying(icon);
    engine::Ref<UICollectRes> self(this);
    engine::Tween* flight = engine::Tween::LocalMove(icon->transform(), bag.localPosition(), kToBagSeconds);
    if (!flight) return;
    flight->OnComplete([flying, self] {
        if (UICollectRes* collector = self.Get()) collector->PlayTip();
        if (engine::GameObject* go = flying.Get()) engine::Object::Destroy(go);
    });
}

void UICollectRes::MoveAll() {
    engine::Transform& bag = Bag();
    engine::Ref<UICollectRes> self(this);
    // Walks from the last icon to the first; the decrement inside the test keeps the unsigned
    // index from wrapping and also copes with an empty list.
    for (size_t i = Obj_List.size(); i-- > 0;) {
        engine::GameObject* icon = Obj_List[i].Get();
        if (!icon || icon->IsDestroying()) continue;  // already in the bag from an earlier MoveAll
        // StartFly's landing callback switched these images off.
        SetChildImagesEnabled(*icon, true);
        engine::Ref<engine::GameObject> flying(icon);
        engine::Tween* flight =
            engine::Tween::LocalMove(icon->transform(), bag.localPosition(), kToBagSeconds);
        if (!flight) return;
        // The delay comes from the list index, not from the loop order: icons 0, 1 and 2 leave
        // after 0.2, 0.4 and 0.6 s, and a skipped icon leaves its gap in the timing.
        flight->SetDelay(float(i + 1) * kToBagInterval)->OnComplete([flying, self] {
            if (UICollectRes* collector = self.Get()) collector->PlayTip();
            if (engine::GameObject* go = flying.Get()) engine::Object::Destroy(go);
        });
    }
}

}  // namespace Pelk
