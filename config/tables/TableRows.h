// The row records of the configuration tables and their enumerations, expanded from TableSchema.inc.
// Each `table::<Table>Define` is a plain record with one public field per column, in file index order, so the
// battle code reads `row->MoveSpeed`. A new row holds zeros, false, empty strings and empty lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace table {

// Field type names of the schema. Enumerations join this namespace as they are declared below, so a field
// whose name equals its type's name (`EnemyDefine::AirGround`) still finds the type.
namespace field_types {
using Int = std::int32_t;
using Long = std::int64_t;
using Float = float;
using String = std::string;
using Bool = bool;
}  // namespace field_types

#define VORLIN_ENUM(Name) enum class Name : std::int32_t {
#define VORLIN_ENUM_VALUE(Name, Member, Value) Member = Value,
#define VORLIN_ENUM_END(Name)   \
    }                           \
    ;                           \
    namespace field_types {     \
    using Name = ::table::Name; \
    }
#include "config/tables/TableSchema.inc"

#define VORLIN_TABLE(Table, Position, Key) struct Table##Define {
#define VORLIN_FIELD(Table, Index, Name, Type) ::table::field_types::Type Name{};
#define VORLIN_LIST(Table, Index, Name, Type) std::vector<::table::field_types::Type> Name;
#define VORLIN_END(Table) \
    }                     \
    ;
#include "config/tables/TableSchema.inc"

}  // namespace table
