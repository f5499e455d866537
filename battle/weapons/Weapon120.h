// The staged dragon laser: a beam that, under the commander skill, grows stronger the longer it stays on one
// target, one stage every incChangeTime seconds up to maxIncCount, each stage with a bigger beam and impact
// and a damage increment; a new target starts again at stage 0. Without the skill it is the plain beam.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/weapons/RayWeapon.h"

namespace Battle {

class Weapon120 : public RayWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon120";

    /// Damage rate added per stage (template).
    float damageIncRate = 0;
    /// Seconds on one target before the next stage. Default 3.
    float incChangeTime = 3;
    /// The beam and impact object of each stage (index = stage); empty until the first commander firing.
    std::vector<engine::Ref<engine::GameObject>> bullets;
    std::vector<engine::Ref<engine::GameObject>> bulletImpacts;
    /// The highest stage. Default 5 (stages 0 to 5); held to the stage objects there are.
    int maxIncCount = 5;
    /// The beam and impact in use.
    engine::Ref<engine::GameObject> newBulletGo;
    engine::Ref<engine::GameObject> newImpactGo;
    /// The current stage, and the game time at which the next one is due.
    int incIndex = 0;
    float incTime = 0;
    /// The target of the last firing (compared by handle).
    std::shared_ptr<UnitId> lastTarget;

    /// Stage objects: the beams "dragonlaser1_1" to "dragonlaser1_6", the impacts "dragonlaser2hit" (stages
    /// 0 to 2), "dragonlaser4hit", "dragonlaser5hit" and "dragonlaser6hit".
    static constexpr int kStages = 6;
    static std::string StageBeam(int stage);
    static std::string StageImpact(int stage);
    /// Seconds a commander beam keeps its aim seed (one spot of a boss).
    static constexpr float kCommanderSeedInterval = 20000;

    /// The beam's start and one more fire sound; the beam and impact of the stage (the plain ones without
    /// the skill); a new target goes back to stage 0; the next stage due incChangeTime from now.
    void StartFire() override;
    /// The beam's stop, and the stage objects in use hidden.
    void StopFire() override;
    /// Stops without a beam object, a target or the aim; the beam, the beam time, then the stage-up.
    void Fire() override;
    /// The area or unit hit, then the stage's impact at the point.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate) override;
    /// With the skill: damage × (damageRate + damageIncRate × stage) × attack, without the bonus; else the
    /// beam's.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;
    /// The base's, drawn again only every 20000 s with the skill.
    int GetSeed() override;

protected:
    /// Stage 0 and no last target.
    void OnEnable() override;
    /// The beam's switch-off, and the stage objects given back (asked for again at the next commander
    /// firing).
    void OnDisable() override;

private:
    void SpawnStages();
    int TopStage() const;
};

}  // namespace Battle
