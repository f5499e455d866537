// What the suites of the projectile kinds and the ranged variants share: a friendly tower whose weapon (of
// any ranged class) stands on a turret at the origin, enemies with boxes, and a shot that answers the bullet
// it launched as its kind.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/projectiles/Projectile.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

namespace kindtest {

using namespace battletest;

inline bool Near(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    return (a - b).Magnitude() <= eps;
}

class KindFixture : public BattleFixture {
protected:
    /// The muzzle of Tower's weapon, facing +z.
    static constexpr engine::Vector3 kMuzzle{0, 1, 0.5f};

    KindFixture() { Tables(kCommonTables); }

    /// A friendly tower at the origin with one weapon of class W on a turret: 100 bullets of speed 4, 10
    /// damage a hit on Land units, the impact "impact1", the ground in the bullet mask. `also` runs on the
    /// assembled tower (a hero's attributes, say).
    template <class W = RangeWeapon>
    TestUnit Tower(std::type_identity_t<std::function<void(W&, WeaponAttr&)>> more = {},
                   std::function<void(engine::GameObject&)> also = {}) {
        UnitSpec spec =
            UnitSpec("tower").Team(UnitTeam::Friend).Turret<W>("gun", [more](W& w, WeaponAttr& a) {
                a.initMaxAmmo = 100;
                a.initBulletSpeed = 4;
                a.initRange = 30;
                Deals(w, a, 10);
                w.impact = "impact1";
                w.bulletLayerMask = engine::LayerMask::GetMask({"Ground"});
                if (more) more(w, a);
            });
        if (also) spec.Also(also);
        return Enlist(spec);
    }
    /// An enemy standing at `at` with a box of `size` over its feet and 1,000 hit points.
    TestUnit Foe(const char* name, engine::Vector3 at, UnitTag tags = UnitTag::Land,
                 engine::Vector3 size = {1, 2, 1}) {
        return Enlist(
            UnitSpec(name).Team(UnitTeam::Enemy).Tags(tags).At(at).Box(size, {0, size.y / 2, 0}).Hp(1000));
    }
    /// A slab 40 wide around (0, 0, 10) on `layer` (named after it), whose top face is at `top`.
    static void Slab(const char* layer, float top) {
        engine::GameObject* go = engine::GameObject::Create(layer);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform()->SetPosition({0, top - 0.5f, 10});
        go->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    }
    /// The settled hits on the unit's current handle, in order, and their amounts.
    std::vector<DamageRecord> RecordsOn(const TestUnit& u) const {
        std::vector<DamageRecord> out;
        for (const DamageRecord& d : damage.records())
            if (d.targetUid == u.unit->GetUnitId()->uid) out.push_back(d);
        return out;
    }
    std::vector<float> AmountsOn(const TestUnit& u) const {
        std::vector<float> out;
        for (const DamageRecord& d : RecordsOn(u))
            out.push_back(d.amount);
        return out;
    }
    template <class W = RangeWeapon>
    static W& Gun(const TestUnit& u) {
        return *u.WeaponAs<W>();
    }
    /// One shot at the point; the projectile of kind P it launched (null when none flies).
    template <class P = Projectile>
    P* Shoot(RangeWeapon& w, engine::Vector3 at) {
        const std::vector<Projectile*> before = Flying();
        w.Fire(at);
        for (Projectile* p : Flying())
            if (std::find(before.begin(), before.end(), p) == before.end()) return dynamic_cast<P*>(p);
        return nullptr;
    }
    /// The unit's handle reads dead, as after its removal (the object stays, so the test keeps its parts).
    static void Kill(const TestUnit& u) { u.unit->GetUnitId()->SetIsDead(true); }
    /// Out of the fight for the cases that follow: dead to every search, and switched off.
    static void Leave(const TestUnit& u) {
        Kill(u);
        u.go->SetActive(false);
    }
};

}  // namespace kindtest
