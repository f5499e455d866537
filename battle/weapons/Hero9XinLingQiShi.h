// Hero 9's inspiration: a timed buff on the hero and its crystals (and, with the commander upgrade, its
// black houses) that raises their damage and first weapon's range and arms the inspired area strike.
#pragma once

#include <memory>

#include "battle/weapons/Hero9Skill.h"

namespace Battle {

class BuffArgs;
class XinLingQiShiWeaponAttr;

class Hero9XinLingQiShi : public Hero9Skill {
public:
    static constexpr const char* kTypeName = "Battle.Hero9XinLingQiShi";

    /// Radius of the inspired area strike handed to the buff. Default 2.
    float bombRange = 2;

    /// The inspiration and an attack-speed buff (value: the skill's reloadTime) for the skill's duration.
    void AddSpecCommanderBuff(Unit* unit);

    /// The inspiration for `unit`: full for the hero, half for anyone else; null without the numbers.
    std::shared_ptr<BuffArgs> Inspiration(const Unit& unit);
    /// The numbers as the skill's own kind, or null (written once).
    XinLingQiShiWeaponAttr* SkillNumbers();

protected:
    /// The inspiration to the hero, then to the living crystals (and black houses) of its side.
    void Act() override;
};

}  // namespace Battle
