/*
 * Launches bullets in a loop whose index is also the height offset: a won roll gives two, at +0
 * and +1, while a lost roll or a missing Attr gives one at +0.
 */
#include "battle/weapons/Commander_weapon_t_2_1.h"

#include "battle/attributes/Attr.h"
#include "battle/weapons/CommanderRoll.h"
#include "engine/core/Transform.h"

namespace Battle {

void Commander_weapon_t_2_1::SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) {
    if (!outter) return;
    const Attr* a = attr.Get();
    const int count = a && Commander::Roll(a->doubleBulletRate) ? 2 : 1;
    for (int i = 0; i < count; ++i)
        LaunchBulletFrom(outter->position() + engine::Vector3(0, float(i), 0), rotate, target, false);
}

}  // namespace Battle
