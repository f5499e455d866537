#include "battle/weapons/Weapon.h"

#include "battle/units/Unit.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Battle {

void Weapon::Awake() {
    if (host.IsNull()) host = GetComponentInParent<Unit>(true);
    anim.clear();
    if (Unit* h = host.Get()) {
        std::vector<engine::ClipPlayer*> players;
        h->gameObject()->GetComponentsInChildren<engine::ClipPlayer>(players, true);
        anim.assign(players.begin(), players.end());
    }
    seed = engine::Random::Range(0, 10000);
}

void Weapon::StopFire() {
    isFiring = false;
    for (const auto& ref : anim)
        if (engine::ClipPlayer* p = ref.Get()) p->Play(standAnimName);
}

int Weapon::GetSeed() {
    const float now = engine::Time::time();
    if (now - lastSetSeed >= kSeedInterval) {
        seed = engine::Random::Range(0, 10000);
        lastSetSeed = now;
    }
    return seed;
}

}  // namespace Battle
