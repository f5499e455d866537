// The first boss: it stands and works all its weapons side by side, and at intervals breaks off for one of
// two timed skills: a blast that hurts every friendly unit, or a fog that hides it.
#pragma once

#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Unit;

class Boss1Behaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Boss1Behaviour";

    /// One timed skill (script name Battle.Boss1Behaviour.Skill).
    struct Skill {
        /// Seconds of cool-down after the skill ends.
        float cd = 0;
        /// Start time of the running skill, or end time of the last one.
        float lastTime = 0;
        /// Seconds from the start to the end, and from the start to the effect.
        float duration = 0;
        float keyTime = 0;
        bool doingSkill = false;
        bool done = false;
        /// Which effect ("skill1": the blast; any other: the fog) and the clip played.
        std::string type;
        std::string anim;
    };

    engine::Ref<engine::ClipPlayer> anim;
    /// "skill1" (cd 30, 6 s, effect at 2 s), then "skill2" (cd 70, 6 s, effect at 0.1 s).
    std::vector<Skill> skills;

    Boss1Behaviour();

    /// The skill's effect; sets its done flag.
    void DoSkill(Skill& skill);

    /// The bosses' area hit: every friend (walked from the last registered to the first, over a copy) without
    /// the Invisible tag or a force field takes Attr.damage, twice that for soldiers.
    static void HitEveryFriend(Unit& boss);

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;
};

}  // namespace Battle
