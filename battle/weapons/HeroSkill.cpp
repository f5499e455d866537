/*
 * Small lookups and decisions that skill weapons call with their own data. Arg and Part answer
 * missing content with an empty result and a warning through the calling weapon, so the caller
 * must test the answer before using it.
 */
#include "battle/weapons/HeroSkill.h"

#include <string>

#include "battle/attributes/HeroAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle::HeroSkill {

std::optional<float> Arg(Weapon& w, const HeroAttr* hero, int list, size_t index) {
    if (hero) {
        // Any list number other than 2 reads skill1Args.
        const std::vector<float>& args = list == 2 ? hero->skill2Args : hero->skill1Args;
        if (index < args.size()) return args[index];
    }
    w.WarnOnce(kWarnSkillArgs, "needs the hero's HeroAttr.skill" + std::to_string(list) + "Args[" +
                                   std::to_string(index) + "]: its skill does nothing");
    return std::nullopt;
}

std::optional<bool> FirstWait(bool first, float lastFireTime, float firstFireCd) {
    if (!first) return std::nullopt;
    // Fired at 10 with firstFireCd 3, this is false at 12 and true from 13 on; false means keep
    // waiting, unlike the empty answer above.
    return engine::Time::time() - lastFireTime >= firstFireCd;
}

UnitTeam Opposing(const Unit& unit) {
    return unit.unitTeam == UnitTeam::Friend ? UnitTeam::Enemy : UnitTeam::Friend;
}

engine::GameObject* Part(Weapon& w, engine::GameObject* root, std::string_view name) {
    engine::GameObject* found = nullptr;
    if (root) {
        // A name with a slash is a path followed from root; a plain name is searched for among the
        // descendants.
        if (name.find('/') != std::string_view::npos) {
            if (engine::Transform* t = root->transform()->Find(name)) found = t->gameObject();
        } else {
            found = Util::FindObject(root, name);
        }
    }
    if (!found)
        w.WarnOnce(kWarnMissingPart,
                   "finds no \"" + std::string(name) + "\" on its unit: that step does nothing");
    return found;
}

}  // namespace Battle::HeroSkill
