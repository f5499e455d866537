-- A whole battle, set up as the battle scripts set one up: the ground and its navigation mesh, the spawn
-- points, the camera, the main tower at the origin, and the waves of one challenge level one after the
-- other. Nothing else is scripted: the enemies walk to the tower and attack it with their own weapons, the
-- tower's gun fires pooled bullets at them, every hit goes through the damage resolution, and the win or
-- the loss test ends the battle. Every battle notice goes into `log`.
-- The host sets `level`, `lastWave` and `defenders`, calls tick(frame, dt) once per frame until `finished`
-- is set, and reads summary() at the end.

local agent = Battle.BattleAgent.Instance
local mgr = Battle.UnitMgr.Instance
local spawner = Battle.Spawner.Instance

log = {}
local function note(fmt, ...) log[#log + 1] = string.format(fmt, ...) end

-- The field: a slab of ground the enemies walk on, two random spawn points under "Spawner", two fixed ones
-- under "Spawner2", the main tower at the origin.
local ground = GameObject("ground")
ground.layer = LayerMask.NameToLayer("Ground")
ground.transform.position = Vector3(0, -0.5, 0)
ground:AddComponent("BoxCollider").size = Vector3(90, 1, 90)
NavMesh.BuildFromLoadedScenes()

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

-- With `defenders`, beside it: a hero guarding a point in front of the tower, a healing tower and a barrack
-- tower whose swordsmen stand on their ring around the origin.
Battle.Barrack.ClearAllSoldiers()  -- the squads of an earlier battle, as the scripts clear them
local function defender(name, position)
    local u = Battle.EzPool.Spawn(name, position, false):GetComponent("Battle.Unit")
    mgr:AddFriend(u)
    return u
end
if defenders then
    local hero = defender("Hero1", Vector3(0, 0, 4))
    hero:GetComponent("Battle.HeroDefendBehaviour"):SetVariable("initPosition", Vector3(0, 0, 4))
    defender("TowerHeal1", Vector3(-5, 0, 1))
    defender("TowerBarrack1", Vector3(5, 0, 1))
    agent.HeroHpChangeEvent:Add(function(team, id, hp, max) note("hero hp %d / %d", hp, max) end)
end

local seen = {}
agent.SpawnEnemyEvent:Add(function(id) note("spawn %d", id) end)
agent.EnemyHpChangeEvent:Add(function(d) note("enemy hp %.2f", d) end)
agent.TowerHpChangeEvent:Add(function(team, pos, hp, max) note("tower hp %d / %d", hp, max) end)
agent.AddGoldEvent:Add(function(g) note("gold %.4f", g) end)
agent.UnitDeadEvent:Add(function(uid) note("dead %d", uid) end)
local nextWave = nil
agent.GameOverEvent:Add(function(win)
    note("game over %s", tostring(win))
    if win and spawner.wave < lastWave then nextWave = spawner.wave + 1 else finished = true end
end)

local function startWave(wave)
    spawner:StartSpawn(2, level, wave)  -- the challenge mode; modes reach the scripts as plain numbers
    mgr:StartCheckGameLose()  -- the start clears the field, which disarms the tests
    note("level %d wave %d enemy hp x%.2f", spawner.level, spawner.wave, spawner.EnemyHp)
end

-- Every defender when it joins the battle (the barrack's swordsmen, and each one brought back).
local function noteFriends()
    for _, u in ipairs(mgr.friends) do
        local id = u.UnitId.uid
        if not seen[id] then
            seen[id] = true
            local p = u.transform.position
            note("friend %s %d at %.3f %.3f", u.gameObject.name, id, p.x, p.z)
        end
    end
end

finished = false
agent:SetBattleReady(true)
startWave(1)

function tick(frame, dt)
    if defenders then noteFriends() end
    if nextWave then
        local wave = nextWave
        nextWave = nil
        startWave(wave)
    end
    -- Where each enemy stands when it joins the battle.
    for _, u in ipairs(mgr.enemies) do
        local id = u.UnitId.uid
        if not seen[id] then
            seen[id] = true
            local p = u.transform.position
            note("enemy %d at %.3f %.3f hp %.1f", id, p.x, p.z, u:GetComponent("Battle.Health").health)
        end
    end
end

function summary()
    note("tally %.1f", agent.friendDamages[300] or -1)
    return table.concat(log, "\n")
end
