// What the hero skill weapons share: their skill numbers from the hero's HeroAttr (the scripts fill the two
// lists for each hero, and a short list must not be read past its end), the hero's own side and the side it
// fights, and content problems written once per weapon.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "battle/units/BattleEnums.h"

namespace engine {
class GameObject;
}

namespace Battle {

class HeroAttr;
class Unit;
class Weapon;

namespace HeroSkill {

/// Warning bits of the hero skill weapons (Weapon::WarnOnce), clear of the base's and the kinds' bits.
enum : uint32_t {
    kWarnSkillArgs = 1u << 24,
    kWarnMissingPart = 1u << 25,
    kWarnTemplate = 1u << 26,
};

/// skill1Args[index] (list 1) or skill2Args[index] (list 2) of `hero`; without the hero or the entry the
/// weapon writes once that its skill does nothing, and the answer is empty.
std::optional<float> Arg(Weapon& w, const HeroAttr* hero, int list, size_t index);

/// The first wait of a skill after its enabling: while `first`, whether firstFireCd has passed since
/// lastFireTime; empty once the first use is over (the ordinary cooldown applies).
std::optional<bool> FirstWait(bool first, float lastFireTime, float firstFireCd);

/// The side opposing the unit's: Enemy for a friend, Friend for anyone else.
UnitTeam Opposing(const Unit& unit);

/// The descendant of `root` with this name (inactive ones included); null, written once under
/// kWarnMissingPart, when the template lacks it.
engine::GameObject* Part(Weapon& w, engine::GameObject* root, std::string_view name);

}  // namespace HeroSkill
}  // namespace Battle
