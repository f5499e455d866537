-- A whole battle of the battle core, as the battle scripts drive it: the three waves of challenge level 1 of
-- the demo tables, one after the other (raiders; raiders and runners; brutes, fliers, a formation and an
-- elite). The main tower shoots at the nearest enemy twice a second; every battle notice goes into `log`.
-- The host calls tick(frame, dt) once per frame until `finished` is set, and reads summary() at the end.

local agent = Battle.BattleAgent.Instance
local mgr = Battle.UnitMgr.Instance
local spawner = Battle.Spawner.Instance

log = {}
local function note(fmt, ...) log[#log + 1] = string.format(fmt, ...) end

-- The field: two random spawn points under "Spawner", two fixed ones under "Spawner2", the main tower at the
-- origin.
local function spawnPoints(name, xs, z)
    local root = GameObject(name)
    for i, x in ipairs(xs) do
        local p = GameObject(name .. "." .. i)
        p.transform:SetParent(root.transform, false)
        p.transform.position = Vector3(x, 0, z)
        p:AddComponent("SpawnerPoint").range = 2
    end
end
spawnPoints("Spawner", {-6, 6}, 24)
spawnPoints("Spawner2", {-12, 12}, 30)
-- The camera the floating numbers and panels are placed with, and their UI parent.
local camera = GameObject("Main Camera")
camera:AddComponent("Camera")
camera.transform.position = Vector3(0, 30, -20)
camera.transform:LookAt(Vector3(0, 0, 20))
agent.uiPool = GameObject("uiPool"):AddComponent("RectTransform")

local tower = Battle.EzPool.Spawn("MainTower", Vector3(0, 0, 0), false):GetComponent("Battle.Unit")
mgr:AddFriend(tower)

local seen = {}
agent.SpawnEnemyEvent:Add(function(id) note("spawn %d", id) end)
agent.EnemyHpChangeEvent:Add(function(d) note("enemy hp %.2f", d) end)
agent.AddGoldEvent:Add(function(g) note("gold %.4f", g) end)
agent.UnitDeadEvent:Add(function(uid) note("dead %d", uid) end)
local lastWave = 3
local nextWave = nil
agent.GameOverEvent:Add(function(win)
    note("game over %s", tostring(win))
    if win and spawner.wave < lastWave then nextWave = spawner.wave + 1 else finished = true end
end)

local function startWave(wave)
    spawner:StartSpawn(2, 1, wave)  -- the challenge mode; modes reach the scripts as plain numbers
    note("level %d wave %d enemy hp x%.2f", spawner.level, spawner.wave, spawner.EnemyHp)
end

finished = false
mgr:StartCheckGameLose()
startWave(1)

local reload = 0
function tick(frame, dt)
    if nextWave then
        local wave = nextWave
        nextWave = nil
        startWave(wave)
    end
    for _, u in ipairs(mgr.enemies) do
        local id = u.UnitId.uid
        if not seen[id] then
            seen[id] = true
            local p = u.transform.position
            note("enemy %d at %.3f %.3f hp %.1f", id, p.x, p.z, u:GetComponent("Battle.Health").health)
        end
    end
    reload = reload - dt
    if reload > 0 then return end
    local target = mgr:FindUnit(Battle.UnitTeam.Enemy, 5, Battle.TargetRule.Nearest, 100, tower.transform.position, nil)
    if target then
        reload = 0.5
        agent:DamageTarget(tower, target, tower.cachedAttr.damage, false)
        note("hit %d tally %.1f", target.uid, agent.friendDamages[300] or -1)
    end
end

function summary()
    note("tally %.1f", agent.friendDamages[300] or -1)
    return table.concat(log, "\n")
end
