#include "battle/projectiles/BulletKinds.h"

#include <map>

#include "battle/projectiles/BombLineProjectile.h"
#include "battle/projectiles/HomingProjectile.h"
#include "battle/projectiles/LineProjectile.h"
#include "battle/projectiles/LineShineProjectile.h"
#include "battle/projectiles/MissileProjectile.h"
#include "battle/projectiles/MysteryProjectile.h"
#include "battle/projectiles/PoisonParabolaProjectile.h"
#include "battle/projectiles/SleighsProjectile.h"

namespace Battle {

namespace {

using Table = std::map<std::string, const BulletKind*, std::less<>>;

template <class P>
void Put(Table& t) {
    t[P::kBulletTypeName] = &BulletKind::Of<P>();
}

// Filled on first use from the list below, so the table never depends on the order in which statics of
// other files are made.
Table& Kinds() {
    static Table table = [] {
        Table t;
        // Every projectile kind a weapon may name in bulletTypeStr: one line each.
        Put<HomingProjectile>(t);
        Put<MissileProjectile>(t);
        Put<LineProjectile>(t);
        Put<BombLineProjectile>(t);
        Put<PoisonParabolaProjectile>(t);
        Put<SleighsProjectile>(t);
        Put<LineShineProjectile>(t);
        Put<MysteryProjectile>(t);
        return t;
    }();
    return table;
}

}  // namespace

const BulletKind* BulletKinds::Find(std::string_view name) {
    const Table& t = Kinds();
    const auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

void BulletKinds::Add(std::string name, const BulletKind& kind) {
    Kinds()[std::move(name)] = &kind;
}

void BulletKinds::Remove(std::string_view name) {
    Table& t = Kinds();
    if (const auto it = t.find(name); it != t.end()) t.erase(it);
}

}  // namespace Battle
