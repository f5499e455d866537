-- The demo battle's field, laid out as the battle scene lays it out: the ground and its navigation mesh, the
-- spawn points, the camera, then the main tower at the origin and the defenders beside it. The demo battle
-- and the whole-battle tests set up the same field through here, in the same order, so the same seed plays
-- the same battle in both.
--
--   local Field = require("demo.DemoField")
--   Field.Build({services = true})   -- services: also the battle root, where no scene carries it
--   Field.Man(Field.kDefenders)
local M = {}

-- A hero guarding a point in front of the tower, a healing tower and a barrack tower whose swordsmen stand on
-- their ring around the origin: {template, x, z}.
M.kDefenders = { { "Hero1", 0, 4 }, { "TowerHeal1", -5, 1 }, { "TowerBarrack1", 5, 1 } }

local kServices = { "Battle.BattleAgent", "Battle.Spawner", "Battle.Timer", "Battle.EzPool", "Battle.UnitMgr" }

local function SpawnPoints(name, xs, z)
    local root = GameObject(name)
    for i, x in ipairs(xs) do
        local p = GameObject(name .. "." .. i)
        p.transform:SetParent(root.transform, false)
        p.transform.position = Vector3(x, 0, z)
        p:AddComponent("SpawnerPoint").range = 2
    end
end

-- The ground the enemies walk on and its mesh, two random spawn points under "Spawner", two fixed ones under
-- "Spawner2", the camera the floating numbers and panels are placed with, and their UI parent.
function M.Build(options)
    options = options or {}
    local ground = GameObject("ground")
    ground.layer = LayerMask.NameToLayer("Ground")
    ground.transform.position = Vector3(0, -0.5, 0)
    ground:AddComponent("BoxCollider").size = Vector3(90, 1, 90)
    NavMesh.BuildFromLoadedScenes()
    SpawnPoints("Spawner", { -6, 6 }, 24)
    SpawnPoints("Spawner2", { -12, 12 }, 30)
    local camera = GameObject("Main Camera")
    camera:AddComponent("Camera")
    camera.transform.position = Vector3(0, 30, -20)
    camera.transform:LookAt(Vector3(0, 0, 20))
    if options.services then
        local root = GameObject("BattleRoot")
        for _, service in ipairs(kServices) do root:AddComponent(service) end
    end
    Battle.BattleAgent.Instance.uiPool = GameObject("uiPool"):AddComponent("RectTransform")
end

-- The main tower at the origin, then (the squads of an earlier battle cleared, as the scripts clear them)
-- each defender of `defenders` ({template, x, z}, none when nil); heroes hold the point they stand on.
-- Answers the tower and the list of defenders, every one enlisted.
function M.Man(defenders)
    local mgr = Battle.UnitMgr.Instance
    local tower = Battle.EzPool.Spawn("MainTower", Vector3(0, 0, 0), false):GetComponent("Battle.Unit")
    mgr:AddFriend(tower)
    Battle.Barrack.ClearAllSoldiers()
    local units = {}
    for _, d in ipairs(defenders or {}) do
        local at = Vector3(d[2], 0, d[3])
        local u = Battle.EzPool.Spawn(d[1], at, false):GetComponent("Battle.Unit")
        mgr:AddFriend(u)
        for _, kind in ipairs({ "Battle.HeroDefendBehaviour", "Hero7DefendBehaviour" }) do
            local b = u:GetComponent(kind)
            if b then b:SetVariable("initPosition", at) end
        end
        units[#units + 1] = u
    end
    return tower, units
end

return M
