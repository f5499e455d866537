-- A whole battle, set up as the battle scripts set one up: the ground and its navigation mesh, the spawn
-- points, the camera, the main tower at the origin, and the waves of one challenge level one after the
-- other. Nothing else is scripted: the enemies walk to the tower and attack it with their own weapons, the
-- tower's gun fires pooled bullets at them, every hit goes through the damage resolution, and the win or
-- the loss test ends the battle. Every battle notice goes into `log`.
-- The host sets `level`, `lastWave` and `defenders` or `army`, calls tick(frame, dt) once per frame until
-- `finished` is set, and reads summary() at the end.

local agent = Battle.BattleAgent.Instance
local mgr = Battle.UnitMgr.Instance
local spawner = Battle.Spawner.Instance

log = {}
local function note(fmt, ...) log[#log + 1] = string.format(fmt, ...) end

-- The field the demo battle plays on (content/scripts/demo/DemoField.lua; the host puts the content scripts on
-- the module path): the ground, the spawn points, the camera, the main tower at the origin.
local Field = require("demo.DemoField")
Field.Build()

-- With `defenders`, the demo's defenders beside the tower; with `army` (a list of {template, x, z}), those
-- instead.
if army then defenders = true end
Field.Man(army or (defenders and Field.kDefenders) or nil)
if defenders then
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
