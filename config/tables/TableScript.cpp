/*
 * Turns a row record into a fresh Lua table by walking the table's field descriptions. PushRow
 * leaves exactly one value on the stack, a table or nil.
 */
#include "config/tables/TableScript.h"

#include <lua5.4/lua.hpp>
#include <string>
#include <type_traits>
#include <variant>

namespace table {

namespace {

// Integers and enumeration numbers become Lua integers and floats become Lua floats. Strings are
// pushed with their length, so embedded zero bytes survive.
void PushValue(lua_State* L, const FieldValue& value) {
    std::visit(
        [L](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::string>)
                lua_pushlstring(L, x.data(), x.size());
            else if constexpr (std::is_same_v<X, bool>)
                lua_pushboolean(L, x);
            else if constexpr (std::is_same_v<X, float>)
                lua_pushnumber(L, x);
            else
                lua_pushinteger(L, static_cast<lua_Integer>(x));
        },
        value);
}

}  // namespace

void PushRow(lua_State* L, TableId id, const void* row) {
    if (!row) {
        lua_pushnil(L);
        return;
    }
    const TableInfo& info = GetTableInfo(id);
    lua_createtable(L, 0, static_cast<int>(info.fields.size()));
    for (const FieldInfo& field : info.fields) {
        if (field.isList) {
            const std::size_t n = ValueCount(row, field);
            lua_createtable(L, static_cast<int>(n), 0);
            for (std::size_t i = 0; i < n; ++i) {
                PushValue(L, GetValue(row, field, i));
                // Lua arrays count from 1, so element 0 goes to index 1. The call pops the value,
                // leaving the list on top.
                lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
        } else {
            PushValue(L, GetValue(row, field));
        }
        // Pops the value or finished list into the row table, now at -2.
        lua_setfield(L, -2, field.name);
    }
}

}  // namespace table
