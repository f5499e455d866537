// What the schema says about each table and field, as data: the reader, the writer, the export tool and the
// by-name access walk these descriptions instead of naming fields. Everything here is expanded from
// TableSchema.inc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/tables/TableRows.h"

namespace table {

/// The 27 tables in the container's order (which is also the order of their schema positions).
enum class TableId : std::uint8_t {
#define VORLIN_TABLE(Table, Position, Key) Table,
#include "config/tables/TableSchema.inc"
};
inline constexpr std::size_t kTableCount = 27;

/// The table whose rows are `Row` records: `TableOf<RegionDefine>::id` is `TableId::Region`.
template <class Row>
struct TableOf;
#define VORLIN_TABLE(Table, Position, Key)            \
    template <>                                       \
    struct TableOf<Table##Define> {                   \
        static constexpr TableId id = TableId::Table; \
    };
#include "config/tables/TableSchema.inc"

/// The kind number that a tag carries in its upper 16 bits.
enum class ValueKind : std::uint8_t {
    Int32 = 1,
    Int64 = 2,
    Float = 5,
    String = 6,
    Bool = 7,
    Enum = 8,
    Row = 10
};

/// The tag word: kind in the upper 16 bits, field index or schema position in the lower 16.
constexpr std::int32_t MakeTag(ValueKind kind, std::uint16_t index) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind) << 16) | index);
}

struct EnumMember {
    const char* name;
    std::int32_t value;
};

struct EnumInfo {
    const char* name;
    std::span<const EnumMember> members;
};

struct FieldInfo {
    const char* name;
    std::uint16_t index;
    ValueKind kind;  ///< of the element for a list
    bool isList;
    const EnumInfo* enumInfo;     ///< set for enumeration fields only
    void* (*address)(void* row);  ///< the field inside a row record of its table
};

struct TableInfo {
    const char* name;
    TableId id;
    std::uint16_t position;  ///< schema position, the index of the row tag
    const char* keyName;     ///< "Id" or "Level"; nullptr for `Common`
    std::span<const FieldInfo> fields;
    std::size_t rowSize;  ///< sizeof the row record
    std::int32_t Tag() const { return MakeTag(ValueKind::Row, position); }
};

/// All tables in the container's order.
std::span<const TableInfo> Tables();
const TableInfo& GetTableInfo(TableId id);
/// nullptr when no table has this name or position.
const TableInfo* FindTable(std::string_view name);
const TableInfo* FindTableByPosition(std::uint32_t position);
const FieldInfo* FindField(const TableInfo& table, std::string_view name);

/// One value of a field; enumerations travel as their int32 number.
using FieldValue = std::variant<std::int32_t, std::int64_t, float, std::string, bool>;

/// Number of values the field holds: its list length, or 1 for a scalar.
std::size_t ValueCount(const void* row, const FieldInfo& field);
/// Element `element` of a list field, or the value of a scalar field.
FieldValue GetValue(const void* row, const FieldInfo& field, std::size_t element = 0);
/// Stores a value as a file entry does: a scalar is replaced, a list gets it appended. The variant must hold
/// the field's type (int32 for enumerations); anything else throws std::invalid_argument.
void PutValue(void* row, const FieldInfo& field, const FieldValue& value);
/// True when a scalar holds its default (bit for bit, so -0.0 is not a default) or a list is empty.
bool IsDefault(const void* row, const FieldInfo& field);

/// Reads a float field of a row by its declared name (the barrack builds "Soldier_ATK_3" and the like).
/// A name that is no float field of the row throws std::invalid_argument.
#define VORLIN_TABLE(Table, Position, Key) \
    float GetFloatField(const Table##Define& row, std::string_view name);
#include "config/tables/TableSchema.inc"

}  // namespace table
