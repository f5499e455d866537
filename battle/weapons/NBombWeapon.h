// The delayed area bomb the scripts also drive: a firing marks the target's spot, the spot explodes 5.2 s
// later while the host lives, and the reload (shown as a cooldown) runs only while the battle is ready.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class NBombWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.NBombWeapon";

    /// Seconds by which the first reload after enabling is shorter (set by the scripts).
    float decReloadTime = 0;
    /// Cleared at each start; nothing reads it.
    bool fired = false;
    /// Nothing reads it.
    bool isFirst = false;

    /// Seconds from the start of a firing to the explosion, and the marker's pool name.
    static constexpr float kFuse = 5.2f;
    static constexpr const char* kMarker = "seedbomb";

    /// With a live target: the ranged start, the marker at the target's position, a fire sound, and the
    /// explosion there kFuse later on the battle timer (only while this weapon and its host live); the
    /// reload restarts at full length. Without one (scripts may call it) nothing happens (logged).
    void StartFire() override;
    using RangeWeapon::Fire;
    /// Ends the firing after fireDuration with the magazine emptied, which starts the reload.
    void Fire() override;
    /// The reload restarts at full length.
    void BeginLoad();
    /// The length of the running reload (needReloadTime), and its progress (reloadTime), seconds.
    float GetOriginReloadTime() const { return needReloadTime; }
    float GetCurReloadTime() const { return reloadTime; }

    enum : uint32_t { kWarnNoTarget = 1u << 16, kWarnNoTimer = 1u << 17 };

protected:
    /// The cooldown restarts; the first reload is shortened by decReloadTime.
    void OnEnable() override;
    /// The ranged reload, only while the battle is ready.
    void Update() override;
};

}  // namespace Battle
