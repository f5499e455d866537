/*
 * Finds a unit's named effect objects once and switches them on and off. A timed effect goes
 * through ShowObject, which notes its end in showTimes, and Update hides it once that time has
 * passed. The blessings stay out of the map and so last until DisableEffect. m_ticking lets Update
 * return early while no end time is pending. Mushroom shares none of this state and only queues
 * scale tweens.
 */
#include "battle/visuals/UnitView.h"

#include "engine/render/Shader.h"

#include <iterator>
#include <vector>

#include "battle/units/Util.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

const int UnitView::_Color = engine::Shader::PropertyToID("_Color");
const int UnitView::_MainTex = engine::Shader::PropertyToID("_MainTex");

namespace {
// Played forwards, the scale swings between 1 and 1.1, then 1.1 and 1.3, then 1.3 and 1.5; 22
// entries of 0.1 s last 2.2 s.
constexpr float kMushroomScales[] = {1,    1.1f, 1,    1.1f, 1,    1.1f, 1,    1.1f, 1.3f, 1.1f, 1.3f,
                                     1.1f, 1.3f, 1.1f, 1.3f, 1.5f, 1.3f, 1.5f, 1.3f, 1.5f, 1.3f, 1.5f};
constexpr float kMushroomStep = 0.1f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.Get()) g->SetActive(active);
}
}  // namespace

void UnitView::Awake() {
    Init();
}

void UnitView::Init() {
    // Set even when lookups find nothing, so they are not repeated. The inline Show relies on it:
    // after this, a null id means the unit lacks that object.
    if (m_haveInitGO) return;
    m_haveInitGO = true;
    engine::GameObject* root = gameObject();
    attackGo = Util::FindObject(root, "tough");
    healGo = Util::FindObject(root, "cure");
    shieldGo = Util::FindObject(root, "shield");
    xiXueGo = Util::FindObject(root, "draw");
    poisonGo = Util::FindObject(root, "poisoning");
    fireGo = Util::FindObject(root, "onfire");
    reboundGo = Util::FindObject(root, "strike");
    defenseGo = Util::FindObject(root, "shell");
    attackBlessGo = Util::FindObject(root, "bless_tough");
    hpBlessGo = Util::FindObject(root, "bless_life");
    assistBlessGo = Util::FindObject(root, "bless_auxiliary");
    m_ticking = false;
}

void UnitView::DisableEffect() {
    for (const auto* go : {&attackGo, &healGo, &shieldGo, &xiXueGo, &poisonGo, &fireGo, &reboundGo,
                           &defenseGo, &attackBlessGo, &hpBlessGo, &assistBlessGo})
        SetActive(*go, false);
    // Cleared along with the hiding, so no end time from before a disable carries over into the
    // next enable.
    showTimes.clear();
    m_ticking = false;
}

void UnitView::OnDisable() {
    DisableEffect();
}

void UnitView::ShowObject(const engine::Ref<engine::GameObject>& go, float seconds) {
    // The parameter refers to one of this component's own fields, so a lookup made here fills the
    // very reference read on the next line.
    Init();
    engine::GameObject* g = go.Get();
    if (!g) return;
    g->SetActive(true);
    // Overwrites an earlier end: 1.5 s shown at time 10 ends at 11.5, and a repeat at 11 moves
    // that to 12.5.
    showTimes[g->Id().Packed()] = engine::Time::time() + seconds;
    m_ticking = true;
}

void UnitView::ShowAttackBless() {
    Init();
    SetActive(attackBlessGo, true);
}
void UnitView::ShowHpBless() {
    Init();
    SetActive(hpBlessGo, true);
}
void UnitView::ShowAssistBless() {
    Init();
    SetActive(assistBlessGo, true);
}

void UnitView::Update() {
    Init();
    if (!m_ticking) return;
    const float now = engine::Time::time();
    // Ended ids are collected first, because erasing from the map inside the range loop would
    // invalidate its iterator.
    std::vector<uint64_t> ended;
    for (const auto& [id, end] : showTimes)
        if (now > end) ended.push_back(id);
    for (uint64_t id : ended) {
        if (auto* go =
                dynamic_cast<engine::GameObject*>(engine::Object::Resolve(engine::ObjectId::FromPacked(id))))
            go->SetActive(false);
        // Erased even when the object no longer resolves; otherwise a destroyed effect would keep
        // the map filled and m_ticking set.
        showTimes.erase(id);
    }
    if (showTimes.empty()) m_ticking = false;
}

void UnitView::Mushroom(bool isMushroom, bool isHeroObj) {
    engine::Transform* target = transform();
    if (isHeroObj) {
        if (!heroGo) heroGo = Util::FindObject(gameObject(), "hero");
        engine::GameObject* hero = heroGo.Get();
        if (!hero) return;
        target = hero->transform();
    }
    engine::Sequence* sequence = engine::Tween::NewSequence();
    if (!sequence) return;
    const int n = static_cast<int>(std::size(kMushroomScales));
    for (int i = 0; i < n; ++i) {
        // Backwards, step 0 reads index 21 (1.5) and step 21 reads index 0 (1).
        const float scale = kMushroomScales[isMushroom ? i : n - 1 - i];
        sequence->Append(engine::Tween::Scale(target, scale, kMushroomStep));
    }
}

}  // namespace Battle
