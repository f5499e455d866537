// What the wave suites share: enemy, ship, portal and formation templates already loaded into the pool (so
// spawns complete inside the call), spawn points and ship slots in the scene, and configuration rows built
// from a base set of enemies and a region plus the rows a case adds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/ShipSpawnerPoint.h"
#include "battle/waves/SpawnerPoint.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace wavetest {

using namespace battletest;

// A walking enemy with a clip player on its model, a weapon and a gold record.
inline const char* kOrc = R"({"name": "orc", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 1, "health": 1},
    {"type": "Battle.Attr"}, {"type": "Battle.DropItem"}, {"type": "Battle.BaseBehaviour"},
    {"type": "NavMeshAgent"}],
    "children": [{"name": "model", "components": [{"type": "ClipPlayer"}]},
                 {"name": "gun", "components": [
                     {"type": "Battle.WeaponAttr", "initReloadTime": 2, "initFireRate": 1, "initMaxAmmo": 5,
                      "initDamage": 3},
                     {"type": "Battle.RangeWeapon"}]}]})";

// An air unit without navigation.
inline const char* kFlyer = R"({"name": "flyer", "components": [
    {"type": "Battle.Unit", "unitTag": 1}, {"type": "Battle.Health"}, {"type": "Battle.Attr"},
    {"type": "Battle.DropItem"}]})";

// A landing ship: a unit with its sailing component and the anchors it boards its crew on.
inline const char* kShip = R"({"name": "ship", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health"}, {"type": "Battle.Attr"},
    {"type": "Battle.DropItem"}, {"type": "Battle.UnitShip"}],
    "children": [{"name": "pos", "children": [{"name": "start1"}, {"name": "start2"}, {"name": "center"},
                                              {"name": "loginPoint"}]}]})";

inline const char* kFormation = R"({"name": "formation", "components": [{"type": "Battle.Formation"}],
    "children": [{"name": "corner"}]})";

/// The base enemy rows: 101 a plain orc, 4 an orc that grows with the wave's hit points, 201 an elite, 301
/// and 302 shielded (302 with one shield value only), 401 a flyer, 501 a ship, 102 a crew member, 601 an
/// orc with its floating panel.
inline std::string BaseEnemies() {
    auto orc = [](int id, const std::string& more) {
        return R"({"Id": )" + std::to_string(id) +
               R"(, "Model": "orc", "Hp": 100, "Atk": 10, "MoveSpeed": 2, "Gold": 6, "ModelSize": 1.5,
                  "BornEffe": "born", "Die": "boom", "DieSound": "die", "Weight": 3, "DefendHitBack": 1,
                  "StunBulletCount": 2, "Quality": 1)" +
               more + "}";
    };
    return orc(101, "") + "," + orc(4, "") + "," + orc(201, R"(, "IsEliteMonster": 1, "BulletSize": 2.5)") +
           "," + orc(301, R"(, "ShieldCount": 1, "ParamsFloat": [50, 5])") + "," +
           orc(302, R"(, "ShieldCount": 1, "ParamsFloat": [50])") + "," + orc(102, R"(, "MoveSpeed": 1.5)") +
           "," + orc(601, R"(, "ShowInfo": 1)") + "," +
           R"({"Id": 401, "Model": "flyer", "Hp": 50, "Atk": 4, "MoveSpeed": 3, "ModelSize": 1, "BornEffe": "born"},
              {"Id": 501, "Model": "ship", "Hp": 300, "Atk": 0, "MoveSpeed": 0.5, "Gold": 12, "ModelSize": 1})";
}

class WaveFixture : public BattleFixture {
protected:
    WaveFixture() {
        Assets({{"orc.prefab", kOrc},
                {"flyer.prefab", kFlyer},
                {"ship.prefab", kShip},
                {"formation.prefab", kFormation},
                {"darkportal1.prefab", R"({"name": "darkportal1"})"},
                {"born.prefab", R"({"name": "born"})"},
                {"boom.prefab", R"({"name": "boom"})"},
                {"monsterInfo.prefab", R"({"name": "monsterInfo", "components": [{"type": "RectTransform"},
                                          {"type": "Battle.UIMonsterInfo"}]})"}},
               0);
        pool = Pool();
        mgr = UnitRegistry();
        Rows("");
        EzPool::PreLoadPool(
            std::vector<std::string>{"orc", "flyer", "ship", "formation", "darkportal1", "born", "boom",
                                     "monsterInfo"},
            [this](bool ok) { preloaded = ok; }, true);
        clock.Run(3, kFrame);
        EXPECT_TRUE(preloaded);
        agent->SpawnEnemyEvent.Add([this](int id) {
            spawnLog.push_back({id, engine::Time::time() - spawner->startSpawnTime});
        });
    }

    /// The base enemies, a Region row 3 (L1Gold 10, 20, 30; L2Gold 1, 2, 3) and `more` (", "-joined table
    /// entries such as R"("EnemyGroup": [...])").
    void Rows(const std::string& more) {
        Tables(R"({"Enemy": [)" + BaseEnemies() +
               R"(], "Region": [{"Id": 3, "L1Gold": [10, 20, 30], "L2Gold": [1, 2, 3]}])" +
               (more.empty() ? "" : ", " + more) + "}");
    }

    /// `count` markers under "Spawner" (random point i at (10 + i, 4, 0)) and under "Spawner2" (fixed point
    /// k, counted from 1, at (0, 4, 10 + k)), each scattering within `range`.
    void Points(int random, int fixed, float range = 0) {
        auto holder = [](const char* name, int count, float range, bool isFixed) {
            engine::GameObject* h = engine::GameObject::Create(name);
            for (int i = 0; i < count; ++i) {
                engine::GameObject* p =
                    engine::GameObject::Create(std::string(name) + "_" + std::to_string(i), h->transform());
                p->transform()->SetPosition(isFixed ? engine::Vector3{0, 4, 11.f + i}
                                                    : engine::Vector3{10.f + i, 4, 0});
                p->AddComponent<waves::SpawnerPoint>()->range = range;
            }
        };
        holder("Spawner", random, range, false);
        holder("Spawner2", fixed, range, true);
    }

    /// `count` ship slots under "ShipSpawer": slot i at (−20 − 2i, 0, 0) landing at (−10, 0, 0).
    std::vector<ShipSpawnerPoint*> Slots(int count) {
        engine::GameObject* h = engine::GameObject::Create("ShipSpawer");
        engine::GameObject* target = engine::GameObject::Create("shore");
        target->transform()->SetPosition({-10, 0, 0});
        std::vector<ShipSpawnerPoint*> out;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* p = engine::GameObject::Create("slot_" + std::to_string(i), h->transform());
            p->transform()->SetPosition({-20.f - 2 * i, 0, 0});
            auto* slot = p->AddComponent<ShipSpawnerPoint>();
            slot->m_target = target->transform();
            out.push_back(slot);
        }
        return out;
    }

    /// The live enemies' objects, in registration order.
    std::vector<engine::GameObject*> Enemies() const {
        std::vector<engine::GameObject*> out;
        for (const auto& r : mgr->enemies)
            if (Unit* u = r.Get()) out.push_back(u->gameObject());
        return out;
    }
    int EnemyCount() const { return static_cast<int>(mgr->enemies.size()); }
    /// The battle events "SpawnEnemy(id)" raised so far.
    int SpawnEvents() const {
        int n = 0;
        for (const std::string& l : events.lines())
            n += l.rfind("SpawnEnemy(", 0) == 0;
        return n;
    }
    /// Runs frames until the clock has moved on by `seconds`.
    void Seconds(float seconds) { clock.RunFor(seconds, kFrame); }
    /// Runs single frames.
    void Frames(int n) { clock.Run(n, kFrame); }

    /// Frames are a quarter second, so the waits of the rows land on frame times exactly.
    static constexpr float kFrame = 0.25f;

    /// Each spawn event: the enemy id and the game time since the last start.
    struct Spawned {
        int id;
        float at;
        bool operator==(const Spawned&) const = default;
        friend void PrintTo(const Spawned& s, std::ostream* os) { *os << s.id << " at " << s.at << " s"; }
    };
    std::vector<Spawned> spawnLog;

    EzPool* pool = nullptr;
    UnitMgr* mgr = nullptr;
    bool preloaded = false;
};

}  // namespace wavetest
