-- One level of the brick game as the game's scripts drive it: the board's bricks and buff cells, the volley,
-- the rows moving down between rounds, and what the client reports back (destroyed cells, rounds, score).
--
--   local level = BrickLevel.New({balls = 5, tower = 3,
--                                 bricks = {{x, y, kind, hp}, ...}, cells = {{x, y, buff}, ...}})
--   level:Aim(screenPoint); level:Shoot(screenPoint)
local BrickLevel = {}
BrickLevel.__index = BrickLevel

local Mgr = BattleBrick.BattleBrickMgr

function BrickLevel.New(def)
    local self = setmetatable({def = def, rounds = 0, destroyed = {}, bricks = {}, cells = {}}, BrickLevel)
    -- Balls fly through each other; they only meet walls, bricks and cells.
    local ball = LayerMask.NameToLayer("Ball")
    Physics2D.IgnoreLayerCollision(ball, ball, true)
    local m = Mgr.Instance
    self.mgr = m
    m:Init4Game(def.balls)
    m:SetTowerType(def.tower)
    for _, b in ipairs(def.bricks or {}) do
        table.insert(self.bricks, m:CreateBrick(b[1], b[2], b[3], b[4], false))
    end
    for _, c in ipairs(def.cells or {}) do
        table.insert(self.cells, m:CreateBrickBuff(c[1], c[2], c[3], false))
    end
    self.onItem = function(index) table.insert(self.destroyed, index) end
    self.onRound = function() self:NextRound() end
    m.DestoryItem:Add(self.onItem)
    m.NextRound:Add(self.onRound)
    return self
end

function BrickLevel:Aim(screen)
    self.mgr:SetFinger(screen)
end

function BrickLevel:Shoot(screen)
    return self.mgr:ShotBall(screen)
end

-- Between rounds whatever is left on the board moves a row down.
function BrickLevel:NextRound()
    self.rounds = self.rounds + 1
    for _, b in ipairs(self.bricks) do
        if not b.m_dead and b.gameObject.activeInHierarchy then b:MoveDown(0.3) end
    end
    for _, c in ipairs(self.cells) do
        if not c.m_dead then c:MoveDown(0.3) end
    end
end

function BrickLevel:Close()
    self.mgr.DestoryItem:Remove(self.onItem)
    self.mgr.NextRound:Remove(self.onRound)
end

return BrickLevel
