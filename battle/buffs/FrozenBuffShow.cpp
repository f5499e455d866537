/*
 * Swaps a unit's materials for a frozen one and later puts the old ones back. On creation it picks
 * the material by the object's name, notes the excluded renderers and gathers the others into two
 * maps keyed by object id. Freezing and thawing walk those maps without searching again, so a
 * renderer added to the object later is not picked up. What a renderer wears is saved just before
 * its swap, and disabling the unit undoes a freeze still in force.
 */
#include "battle/buffs/FrozenBuffShow.h"

#include "battle/units/BattleLog.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/assets/MaterialFinder.h"

namespace Battle {

namespace {
// Answers none without a finder; SetFrozenState then refuses to freeze.
engine::Material* FindMaterial(const std::string& name) {
    Vorlin::MaterialFinder* finder = Vorlin::MaterialFinder::Instance();
    return finder ? finder->Find(name) : nullptr;
}

uint64_t Key(const engine::Object* o) {
    return o->Id().Packed();
}

// The active part of the subtree by each object's own switch: during the unit's activation its children
// are not active in the hierarchy yet.
template <class R, class F>
void ForActive(engine::Transform* t, F&& f) {
    engine::GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    std::vector<R*> found;
    for (const auto& c : go->components())
        if (auto* r = dynamic_cast<R*>(c.get())) found.push_back(r);
    // The matches are gathered before f runs, so f is not called while the component list is being
    // walked.
    for (R* r : found)
        f(r);
    for (engine::Transform* child : t->children())
        ForActive<R>(child, f);
}
}  // namespace

void FrozenBuffShow::Awake() {
    const std::string& name = gameObject()->GetName();
    const bool spec = UseSpecMaterial && !SpecMaterial.empty();
    if (name.find("enemy") != std::string::npos) {
        isEnemy = true;
        m_enemyMaterial = FindMaterial(spec ? SpecMaterial : "enemy_frozen");
    } else {
        m_towerMaterial =
            FindMaterial(name.find("main_turret") != std::string::npos ? "standard_frozen" : "tower_frozen");
    }
    if (spec) {  // a special material always goes through the tower slot
        isEnemy = false;
        m_towerMaterial = FindMaterial(SpecMaterial);
    }
    // The exclusions must be noted before Collect runs, because Collect skips renderers by these
    // keys. A reference that is gone adds none.
    for (const auto& r : m_excludeMaterial)
        if (const engine::MeshRenderer* mr = r.Get()) m_excludeHashcode[Key(mr)] = Key(mr);
    if (!selfCtrl) {
        if (auto* player = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true))
            Collect(player->transform());
    } else if (engine::Transform* t = selfCtrlTr.Get()) {
        Collect(t);
    }
}

void FrozenBuffShow::Collect(engine::Transform* root) {
    auto taken = [this](uint64_t k) {
        return m_selfRenders.count(k) || m_selfSkinMeshRender.count(k) || m_excludeHashcode.count(k);
    };
    ForActive<engine::MeshRenderer>(root, [&](engine::MeshRenderer* r) {
        if (!taken(Key(r))) m_selfRenders[Key(r)] = r;
    });
    ForActive<engine::SkinnedMeshRenderer>(root, [&](engine::SkinnedMeshRenderer* r) {
        if (!taken(Key(r))) m_selfSkinMeshRender[Key(r)] = r;
    });
}

engine::Material* FrozenBuffShow::FrozenMaterial() const {
    return isEnemy ? m_enemyMaterial.Get() : m_towerMaterial.Get();
}

void FrozenBuffShow::SetFrozenState(bool forzen) {
    engine::Material* frozen = FrozenMaterial();
    // This test comes before the flag changes, so a refused freeze leaves the state unfrozen and a
    // later call tries again. Thawing needs no material and passes.
    if (forzen && !frozen) {
        // Without its material the look would be an invisible unit; keep the unit's own look.
        if (!m_warnedNoMaterial) {
            m_warnedNoMaterial = true;
            BattleLog::Warn("FrozenBuffShow on " + gameObject()->GetName() +
                            ": no frozen material in the material registry");
        }
        return;
    }
    // A second freeze must stop here: it would save the frozen material as the renderer's own, and
    // thawing would then put the ice back on.
    if (forzen == m_curIsFrozen) return;
    m_curIsFrozen = forzen;
    auto apply = [&](uint64_t key, engine::Renderer* r) {
        // A gathered renderer may have been destroyed since.
        if (!r) return;
        if (forzen) {
            m_oldMaterial[key] = r->sharedMaterial();
            r->SetSharedMaterial(frozen);
        } else if (auto it = m_oldMaterial.find(key); it != m_oldMaterial.end()) {
            r->SetSharedMaterial(it->second.Get());
        }
    };
    for (auto& [key, r] : m_selfRenders)
        apply(key, r.Get());
    for (auto& [key, r] : m_selfSkinMeshRender)
        apply(key, r.Get());
    if (!forzen) m_oldMaterial.clear();
}

void FrozenBuffShow::OnDisable() {
    if (m_curIsFrozen) SetFrozenState(false);
    m_curIsFrozen = false;
}

}  // namespace Battle
