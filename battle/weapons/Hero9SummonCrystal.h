// Hero 9's crystal summon: in player-versus-player battles the crystal stands just before the other side's
// grid, elsewhere in the cell of the field with the most ground enemies. It draws the fire of the ground
// units around it that could reach it and, with the commander upgrade, is inspired at once.
#pragma once

#include "battle/weapons/SummonWeapon.h"
#include "engine/physics/LayerMask.h"

namespace Battle {

class Hero9SummonCrystal : public SummonWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero9SummonCrystal";
    /// The object name by which live crystals are counted for the cap.
    static constexpr const char* kCrystalName = "cloud1(Clone)";

    /// Seconds before the first summon after the weapon is enabled. Default 5.
    float firstFireCd = 5;
    /// No summon yet since enabling.
    bool first = true;
    /// Layers the placement ray tests: "Ground", set at creation.
    engine::LayerMask groundLayerMask;
    /// Edge of one cell of the placement grid. Default 10.
    float cellSize = 10;
    /// Distance of a PvP crystal from the other grid's centre. Default 3.
    float radius = 3;
    /// Cap of live crystals in the modes of BattleModes::kCrystalCap. Default 6.
    float summonMax = 6;
    /// Crystals summoned so far.
    float currentSummonCount = 0;

    /// The field's half extent the placement grid starts from.
    static constexpr float kGridOrigin = 8;
    /// The span the placement grid covers from kGridOrigin's corner.
    static constexpr float kGridSpan = 16;
    /// The height the placement ray starts from.
    static constexpr float kRayHeight = 100;
    /// The spread of a PvP crystal's bearing, degrees.
    static constexpr int kPvpSpread = 30;

    /// While first: firstFireCd since lastFireTime; afterwards the base cooldown.
    bool IsStateValid() override;
    /// One crystal at FindSummonPosition (see the class comment).
    void Summon() override;
    /// Where the crystal goes.
    engine::Vector3 FindSummonPosition();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool UnderCrystalCap();
    engine::Vector3 OnGround(engine::Vector3 point, float missY);
    void SetUpCrystal(engine::GameObject& go, engine::Vector3 at);
};

}  // namespace Battle
