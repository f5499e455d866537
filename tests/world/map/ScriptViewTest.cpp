// What the scripts reach of the world map, by the names they use.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/script/ScriptState.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/map/CameraController.h"

using namespace worldtest;

namespace {
// Scripts run in the world's own Lua state and act on the same objects the C++ side sees, so a
// test can change something in one language and check it in the other.
class ScriptViewTest : public WorldMap {
protected:
    // The result is compared as text, so Lua's number format is part of what is checked: a float
    // prints as "110.0", an integer as "5", and no value as "nil".
    std::string Run(const std::string& code) { return Lua().DoString(code, "test").ToString(); }
};
}  // namespace

TEST_F(ScriptViewTest, TheWorldMapByItsScriptNames) {
    EXPECT_EQ(Run("return Config.CameraPadding .. ' ' .. Config.size .. ' ' .. Config.gridCellNum .. ' ' .. "
                  "Config.seaGridNum .. ' ' .. tostring(Config.maxNum > 3e38)"),
              "0.5 110.0 5 100 true");
    EXPECT_EQ(Run("return CameraState.none"), "0");
    EXPECT_EQ(
        Run("local p = ProjManager.inst "
            "return p.SeaLoadExtNum .. ' ' .. tostring(p.Is2DCamera) .. ' ' .. p.dragPlane.gameObject.name"),
        "1 true DragPlane");

    // The order counts: setState comes last because a state blocks drags and pinches. The weight
    // is first set to 0.5 so that the 0.25 of the drag is seen to replace it.
    Run("local c = CameraController.inst c.weight = 0.5 c:dragMove(Vector2(2, 0), 0.25) c:pinchMove(1) "
        "c:setState(3)");
    EXPECT_EQ(cam->weight, 0.25f) << "a drag sets the weight";
    EXPECT_EQ(cam->leftrightRange, 2);
    EXPECT_EQ(cam->farnearRange, 1);
    // State 3 still holds from the earlier chunk, since it lives in the controller and not in the
    // script. The first answer is therefore false, and true after the cancel.
    EXPECT_EQ(Run("local c = CameraController.inst local can = c:checkCanMove() c:cancelState(nil) "
                  "return tostring(can) .. ' ' .. tostring(c:checkCanMove())"),
              "false true");
    Run("CameraController.inst:setLookPos(Vector3(330, 1, 0))");
    EXPECT_EQ(Run("return CameraController.inst.originLookPos.x"), "330.0");

    // The position helpers are called with a dot, without an instance. A z of 110 is exactly one
    // tile of Config.size from the origin, so the grid's y is 1.0.
    EXPECT_EQ(Run("local s = SeaLoadManager.inst "
                  "return s.ext .. ' ' .. #s.Pool .. ' ' .. s.seaObj.name .. ' ' .. "
                  "SeaLoadManager.getPosByCellIndex(Vector3(0, 0, 0), 1, 2).y .. ' ' .. "
                  "SeaLoadManager.getGridByPos(Vector3(-1, 0, 110), Vector3(0, 0, 0)).y"),
              "1 0 SeaTile 55.0 1.0");
    Run("SeaLoadManager.inst:UpdateSeaByPos(Vector3(0, 0, 0))");

    EXPECT_EQ(Run("Util.initSystem() return tostring(Util.pos ~= nil) .. ' ' .. "
                  "tostring(Util.checkIsOverUI(GameObject.Find('EventSystem'), 0))"),
              "true false");
    // A fresh event belongs to no known finger, and the script gets nil for it instead of an
    // error.
    EXPECT_EQ(Run("return tostring(UIEventController.inst:getSameFinger(PointerEventData()))"), "nil");

    Run("GameObject.Find('Fleet'):GetComponent(MinieShipCtrl):SetShipModelVisible(0, false)");
    EXPECT_EQ(Find("Fleet/ship0"), nullptr);
    Run("BuildDataInstance.Ins:PlayBuildShinAnim(GameObject.Find('BuildArea/NewBuilding'))");
    EXPECT_EQ(
        Run("local a = GameObject.Find('BuildArea/NewBuilding/Base/Footprint'):GetComponent(BuildCollider) "
            "return a.size .. ' ' .. a.locking.r"),
        "3.0 0.5");
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(ScriptViewTest, CallbackFieldsAndTablesOfTheTouchRoutingAndTheFleet) {
    // A Lua function stored in a callback field must come back as the same function, or scripts
    // could not compare handlers. Assigning nil clears the field. onDrag is not set by this
    // script, yet it reads as a callable function.
    EXPECT_EQ(Run(R"(
        local panel = GameObject.Find('SeaUICanvas/dragPanel')
        local l = EventListener.Get(panel)
        local f = function(e) end
        l.onClick = f
        local same = l.onClick == f
        l.onClick = nil
        return tostring(same) .. ' ' .. tostring(l.onClick) .. ' ' .. type(l.onDrag) .. ' ' .. type(l.posDic))"),
              "true nil function table");

    // Finger 4 is used so that the tables must be keyed by the finger's id; a list counted from 1
    // would have nothing at index 4.
    input->TouchDown(4, {900, 500});
    Frames(1);
    EXPECT_EQ(Run("local l = EventListener.Get(GameObject.Find('SeaUICanvas/dragPanel')) "
                  "local f = UIEventController.inst.fingerPool[4] "
                  "return l.posDic[4].x .. ' ' .. f.id .. ' ' .. tostring(f.flag)"),
              "900.0 4 true");

    Run("GameObject.Find('Fleet'):GetComponent(MinieShipCtrl):SetShipModel(1, 'NoSuchShip')");
    // next returns nil only for a table with no entries whatever their keys, so the unknown model
    // left nothing behind.
    EXPECT_EQ(Run("return next(GameObject.Find('Fleet'):GetComponent(MinieShipCtrl).m_modleDic) == nil"),
              "true");
}
