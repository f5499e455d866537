// Configuration rows as the scripts read them: every kind of field by name, lists as arrays, nil for none.
#include <gtest/gtest.h>

#include <lua5.4/lua.hpp>
#include <string>

#include "config/tables/TableScript.h"

namespace {

// Pushes the row as global `row`, runs `chunk` and answers its string result (or the error).
template <class Row>
std::string Read(const Row* row, const char* chunk) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    engine::script::detail::Push(L, table::ScriptRow{row});
    lua_setglobal(L, "row");
    std::string out;
    if (luaL_dostring(L, chunk) == LUA_OK && lua_isstring(L, -1))
        out = lua_tostring(L, -1);
    else
        out = std::string("error: ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "no string");
    EXPECT_EQ(lua_gettop(L), 1) << "one result, nothing left behind";
    lua_close(L);
    return out;
}

}  // namespace

TEST(TableScript, EveryFieldKindReadsByName) {
    table::EnemyDefine enemy;
    enemy.Id = 1004;
    enemy.Name = "flier";
    enemy.AirGround = table::AirGround::Air;
    enemy.ModelSize = 1.5f;
    enemy.ParamsFloat = {0.25f, 3};
    EXPECT_EQ(Read(&enemy, R"(
        return table.concat({math.type(row.Id), row.Id, row.Name, row.AirGround, row.ModelSize,
                             #row.ParamsFloat, row.ParamsFloat[1], row.ParamsFloat[2], #row.Award,
                             tostring(row.Unknown)}, " "))"),
              "integer 1004 flier 1 1.5 2 0.25 3.0 0 nil");

    table::BossDefine boss;
    boss.HP = 5000000000;  // past the int range: a long stays whole
    EXPECT_EQ(Read(&boss, "return tostring(row.HP)"), "5000000000");

    table::CommonDefine common;
    common.ShowServerList = true;
    EXPECT_EQ(Read(&common, "return tostring(row.ShowServerList) .. ' ' .. tostring(row.NewVideo)"),
              "true false");
}

TEST(TableScript, NoRowIsNil) {
    EXPECT_EQ(Read<table::RegionDefine>(nullptr, "return tostring(row)"), "nil");
}
