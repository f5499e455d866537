-- A headless battle of one demo level, set up as the battle scene sets one up: the ground and its navigation
-- mesh, the spawn points, the camera, the defenders, and the challenge level's waves one after the other.
-- The enemies walk in and fight with their own weapons, the defenders shoot back, and the battle's own win
-- and loss tests end each wave. It reports what a player would watch for: each wave's start, the kills by
-- kind, the gold, the defenders' hit points at the wave's end and the result.
--
--   local battle = require("demo.DemoBattle").Start({level = 1, waves = 3})
--   ... battle.finished, battle.won once it is over; battle:Stop() ends the reports and the speed-up.
local Log = Vorlin.Log
local Field = require("demo.DemoField")

local M = {}
M.__index = M

-- The battle runs faster than real time while frames are short: each frame's game step stays at most this
-- long, so bullets and hits see the steps they are tuned for.
local kMaxStep = 1 / 30
local kMaxSpeed = 10

local function say(fmt, ...)
    Log.Info("battle: " .. string.format(fmt, ...))
end

-- "Enemy1(Clone)" and "Enemy1" are one kind.
local function KindOf(unit)
    return (unit.gameObject.name:gsub("%(Clone%)$", ""))
end

local function HitPoints(unit)
    local h = unit:GetComponent("Battle.Health")
    if not h then return "?" end
    return string.format("%d / %d", math.floor(h.health + 0.5), math.floor(h.maxHealth + 0.5))
end

function M:StartWave(wave)
    self.kills = {}
    self.gold = 0
    self.spawner:StartSpawn(2, self.level, wave) -- the challenge mode
    self.mgr:StartCheckGameLose() -- the start clears the field, which disarms the tests
    say("level %d wave %d of %d starts (enemy hp x%.2f)", self.level, wave, self.waves, self.spawner.EnemyHp)
end

function M:EndWave(win)
    local kinds = {}
    for kind, n in pairs(self.kills) do kinds[#kinds + 1] = string.format("%s x%d", kind, n) end
    table.sort(kinds)
    say("wave %d %s: killed %s; gold +%.1f", self.spawner.wave, win and "held" or "lost",
        #kinds > 0 and table.concat(kinds, ", ") or "nothing", self.gold)
    local defenders = {}
    for _, u in ipairs(self.mgr.friends) do
        defenders[#defenders + 1] = string.format("%s %s", KindOf(u), HitPoints(u))
    end
    say("defenders: %s", #defenders > 0 and table.concat(defenders, ", ") or "none left")
end

function M.Start(def)
    local self = setmetatable({
        level = def.level or 1,
        waves = def.waves or 1,
        names = {},
        totalKills = 0,
        finished = false,
    }, M)
    -- The battle root with its services, as the battle scene carries it, on the demo field; beside the tower a
    -- hero guarding a point in front, a healing tower and a barrack tower with its swordsmen.
    Field.Build({ services = true })
    self.agent = Battle.BattleAgent.Instance
    self.spawner = Battle.Spawner.Instance
    self.mgr = Battle.UnitMgr.Instance
    Field.Man(Field.kDefenders)

    self.onGold = function(g) self.gold = self.gold + g end
    self.onDead = function(uid)
        local kind = self.names[uid]
        if kind then
            self.kills[kind] = (self.kills[kind] or 0) + 1
            self.totalKills = self.totalKills + 1
        end
    end
    self.onOver = function(win)
        self:EndWave(win)
        if win and self.spawner.wave < self.waves then
            self.nextWave = self.spawner.wave + 1
        else
            self.won = win
            self.finished = true
            say("result: %s after %d of %d waves, %d kills, %.1f s of battle time", win and "won" or "lost",
                self.spawner.wave, self.waves, self.totalKills, Time.time - self.started)
        end
    end
    self.agent.AddGoldEvent:Add(self.onGold)
    self.agent.UnitDeadEvent:Add(self.onDead)
    self.agent.GameOverEvent:Add(self.onOver)

    self.started = Time.time
    self.speed = Time.timeScale
    self.frameRate = Time.targetFrameRate
    Time.targetFrameRate = 600
    self.agent:SetBattleReady(true)
    self:StartWave(1)
    self.tick = function() self:Tick() end
    Vorlin.UpdateManager.Instance.OnUpdate:Add(self.tick)
    return self
end

function M:Tick()
    if self.finished then return end
    -- Faster than real time, as far as short frames allow.
    local frame = Time.unscaledDeltaTime
    Time.timeScale = frame > 0 and math.max(1, math.min(kMaxSpeed, kMaxStep / frame)) or 1
    if self.nextWave then
        local wave = self.nextWave
        self.nextWave = nil
        self:StartWave(wave)
    end
    for _, u in ipairs(self.mgr.enemies) do
        local id = u.UnitId
        if id and not self.names[id.uid] then self.names[id.uid] = KindOf(u) end
    end
end

function M:Stop()
    Vorlin.UpdateManager.Instance.OnUpdate:Remove(self.tick)
    self.agent.AddGoldEvent:Remove(self.onGold)
    self.agent.UnitDeadEvent:Remove(self.onDead)
    self.agent.GameOverEvent:Remove(self.onOver)
    self.agent:SetBattleReady(false)
    Time.timeScale = self.speed
    Time.targetFrameRate = self.frameRate
end

return M
