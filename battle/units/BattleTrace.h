// The battle's journal: what the battle did, as typed records, for replays, golden-hash checks and the
// battle tests. Each kind is an event raised only when someone listens, so an unobserved battle pays one
// emptiness test per record.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace Battle {

/// One hit settled by the damage resolution.
struct DamageRecord {
    int64_t attackerUid = 0;  ///< 0 when the hit has no attacker
    int64_t targetUid = 0;
    float amount = 0;  ///< as handed to the damage resolution
    float dealt = 0;   ///< hit points actually taken
    bool isBurn = false;
    bool isCrit = false;
    bool lethal = false;
};

/// One buff request handed to a unit's buff manager.
struct BuffRecord {
    int64_t targetUid = 0;
    int32_t type = 0;  ///< a BuffType value
    float duration = 0;
    float value = 0;
    int64_t casterUid = 0;  ///< 0 without caster
    bool isAura = false;
    bool admitted = false;
};

/// One pooled object asked for (effects, bullets, floating numbers, units).
struct SpawnRecord {
    std::string name;
    engine::Vector3 position;
    bool forced = false;  ///< must be delivered (not subject to the spawn throttle)
    bool ui = false;      ///< a UI object (floating numbers, labels)
    float scale = 1;      ///< uniform local scale given on arrival (2 for critical numbers)
    std::string text;     ///< the text a UI object shows, when it shows one
};

/// One battle sound asked for.
struct SoundRecord {
    std::string name;
    engine::Vector3 position;
};

class BattleTrace {
public:
    /// Asked on every hit, so it is a plain static rather than one made on first use.
    static engine::Event<const DamageRecord&>& Damage() { return s_damage; }
    static engine::Event<const BuffRecord&>& Buff();
    static engine::Event<const SpawnRecord&>& Spawn();
    static engine::Event<const SoundRecord&>& Sound();

private:
    // Constant-initialised (an empty list), so it is ready before any other static is made.
    static inline engine::Event<const DamageRecord&> s_damage;
};

}  // namespace Battle
