/*
 * Expands TableSchema.inc repeatedly into constant descriptions of enumerations, fields and
 * tables, with static_asserts that stop the build when the schema breaks a rule the lookups rely
 * on. At run time a caller finds a TableInfo, takes a FieldInfo from it and passes that with an
 * untyped row pointer to the value functions. These switch on the field's kind to choose the C++
 * type, and the field's address function finds the member. The row must be a record of the table
 * the FieldInfo belongs to, because the casts depend on it.
 */
#include "config/tables/TableSchema.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace table {

namespace {

template <class T>
struct ElementOf {
    using type = T;
    static constexpr bool isList = false;
};
template <class T>
struct ElementOf<std::vector<T>> {
    using type = T;
    static constexpr bool isList = true;
};

// Maps a member's C++ type to its kind at compile time. What is left after the listed types must
// be an enumeration of four bytes, since EnumNumber and PutValue copy it as an int32.
template <class T>
constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return ValueKind::Int32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return ValueKind::Int64;
    } else if constexpr (std::is_same_v<T, float>) {
        return ValueKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ValueKind::String;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ValueKind::Bool;
    } else {
        static_assert(std::is_enum_v<T> && sizeof(T) == sizeof(std::int32_t), "unsupported field type");
        return ValueKind::Enum;
    }
}

#define VORLIN_ENUM(Name) constexpr EnumMember kMembers_##Name[] = {
#define VORLIN_ENUM_VALUE(Name, Member, Value) {#Member, Value},
#define VORLIN_ENUM_END(Name) \
    }                         \
    ;                         \
    constexpr EnumInfo kEnum_##Name{#Name, kMembers_##Name};
#include "config/tables/TableSchema.inc"

// Stays null for types that are not enumerations; the expansion below specializes it for each
// schema enumeration. Both must come before the field arrays, where MakeField reads it.
template <class T>
constexpr const EnumInfo* kEnumOf = nullptr;
#define VORLIN_ENUM_END(Name) \
    template <>               \
    constexpr const EnumInfo* kEnumOf<Name> = &kEnum_##Name;
#include "config/tables/TableSchema.inc"

template <class Member>
constexpr FieldInfo MakeField(const char* name, std::uint16_t index, void* (*address)(void*)) {
    using E = typename ElementOf<Member>::type;
    // Lists of enumerations never occur; the reader stores enumerations through their int32 bytes.
    static_assert(!(ElementOf<Member>::isList && std::is_enum_v<E>),
                  "lists of enumerations are not supported");
    return FieldInfo{name, index, KindOf<E>(), ElementOf<Member>::isList, kEnumOf<E>, address};
}

// A string comparison usable in constant expressions. A null pointer equals only another null
// pointer.
constexpr bool SameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Makes a field's index equal its place in the array: indexes 0, 1, 3 fail at i = 2, where 3 is
// found.
template <std::size_t N>
constexpr bool IndexesDense(const FieldInfo (&fields)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].index != i) return false;
    }
    return true;
}

// A table without a key passes. Otherwise the named key has to be the first field and a single
// int32, not a list.
template <std::size_t N>
constexpr bool KeyIsIntField0(const FieldInfo (&fields)[N], const char* key) {
    if (key == nullptr) return true;
    return SameText(fields[0].name, key) && fields[0].kind == ValueKind::Int32 && !fields[0].isList;
}

#define VORLIN_TABLE(Table, Position, Key) constexpr FieldInfo kFields_##Table[] = {
// The lambda captures nothing, so it converts to the plain function pointer in FieldInfo. Its
// static_cast needs `r` to point at the start of a record of this very table.
#define VORLIN_FIELD(Table, Index, Name, Type) \
    MakeField<decltype(Table##Define::Name)>(  \
        #Name, Index, [](void* r) -> void* { return &static_cast<Table##Define*>(r)->Name; }),
#define VORLIN_LIST(Table, Index, Name, Type) VORLIN_FIELD(Table, Index, Name, Type)
#define VORLIN_END(Table) \
    }                     \
    ;                     \
    static_assert(IndexesDense(kFields_##Table), "field indexes of " #Table " must count up from 0");
#include "config/tables/TableSchema.inc"

// The schema's Key word is pasted onto VORLIN_KEY_NAME_, so a table with a new kind of key needs
// another macro here to compile.
#define VORLIN_KEY_NAME_Id "Id"
#define VORLIN_KEY_NAME_Level "Level"
#define VORLIN_KEY_NAME_None nullptr

constexpr TableInfo kTables[] = {
#define VORLIN_TABLE(Table, Position, Key) \
    {#Table, TableId::Table, Position, VORLIN_KEY_NAME_##Key, kFields_##Table, sizeof(Table##Define)},
#include "config/tables/TableSchema.inc"
};
static_assert(std::size(kTables) == kTableCount);

// Keeps three rules: a table's id is its slot in kTables, which GetTableInfo uses as the index;
// positions fit the 256 entries of kByPosition; and positions strictly ascend, so no two tables
// share one.
constexpr bool TablesConsistent() {
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
        if (static_cast<std::size_t>(kTables[i].id) != i) return false;
        if (kTables[i].position > 255) return false;
        if (i > 0 && kTables[i].position <= kTables[i - 1].position) return false;
    }
    return true;
}
static_assert(TablesConsistent(), "tables must be listed once each, in ascending schema position");

#define VORLIN_TABLE(Table, Position, Key)                                \
    static_assert(KeyIsIntField0(kFields_##Table, VORLIN_KEY_NAME_##Key), \
                  "the key of " #Table " must be its int field 0");
#include "config/tables/TableSchema.inc"

// Inverse of the position column: the slot in kTables for each schema position, or -1 where no
// table has it. An int8 is wide enough for the 27 slots.
constexpr std::array<std::int8_t, 256> kByPosition = [] {
    std::array<std::int8_t, 256> a{};
    for (auto& v : a)
        v = -1;
    for (std::size_t i = 0; i < std::size(kTables); ++i)
        a[kTables[i].position] = static_cast<std::int8_t>(i);
    return a;
}();

// T must be the member's exact type, a vector for a list field; callers derive it from the field's
// kind and isList.
template <class T>
T& As(void* row, const FieldInfo& f) {
    return *static_cast<T*>(f.address(row));
}
template <class T>
const T& As(const void* row, const FieldInfo& f) {
    return *static_cast<const T*>(f.address(const_cast<void*>(row)));
}

std::int32_t EnumNumber(const void* row, const FieldInfo& f) {
    std::int32_t v;
    std::memcpy(&v, f.address(const_cast<void*>(row)), sizeof v);
    return v;
}

// Accepts only the exact alternative and converts nothing: an int32 given for an Int64 field
// throws. The reference points into `value`.
template <class T>
const T& Expect(const FieldValue& value, const FieldInfo& f) {
    if (const T* p = std::get_if<T>(&value)) return *p;
    throw std::invalid_argument(std::string("wrong value type for field ") + f.name);
}

template <class T>
void Put(void* row, const FieldInfo& f, const FieldValue& value) {
    // The type is checked before the row is touched, so a mismatch leaves the row as it was.
    const T& v = Expect<T>(value, f);
    if (f.isList) {
        // Repeated calls build the list up: 3 and then 5 leave {3, 5}.
        As<std::vector<T>>(row, f).push_back(v);
    } else {
        As<T>(row, f) = v;
    }
}

template <class T>
FieldValue Get(const void* row, const FieldInfo& f, std::size_t element) {
    // `element` is ignored for a scalar, whatever its value.
    if (!f.isList) return As<T>(row, f);
    const auto& list = As<std::vector<T>>(row, f);
    if (element >= list.size())
        throw std::out_of_range(std::string("element out of range in field ") + f.name);
    // For a bool list, indexing yields a proxy or bool rather than a plain reference; the cast
    // ensures the variant receives a bool.
    return static_cast<T>(list[element]);
}

}  // namespace

std::span<const TableInfo> Tables() {
    return kTables;
}

// Indexes without a range check, so `id` must be one of the declared tables.
const TableInfo& GetTableInfo(TableId id) {
    return kTables[static_cast<std::size_t>(id)];
}

const TableInfo* FindTable(std::string_view name) {
    for (const TableInfo& t : kTables) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

const TableInfo* FindTableByPosition(std::uint32_t position) {
    // The size test comes first, so positions of 256 and above return null without indexing the
    // array.
    if (position >= kByPosition.size() || kByPosition[position] < 0) return nullptr;
    return &kTables[kByPosition[position]];
}

const FieldInfo* FindField(const TableInfo& table, std::string_view name) {
    for (const FieldInfo& f : table.fields) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

std::size_t ValueCount(const void* row, const FieldInfo& f) {
    if (!f.isList) return 1;
    switch (f.kind) {
        case ValueKind::Int32:
            return As<std::vector<std::int32_t>>(row, f).size();
        case ValueKind::Int64:
            return As<std::vector<std::int64_t>>(row, f).size();
        case ValueKind::Float:
            return As<std::vector<float>>(row, f).size();
        case ValueKind::String:
            return As<std::vector<std::string>>(row, f).size();
        case ValueKind::Bool:
            return As<std::vector<bool>>(row, f).size();
        // Enumeration lists are rejected in MakeField, so no list of that kind needs a case.
        default:
            return 0;
    }
}

FieldValue GetValue(const void* row, const FieldInfo& f, std::size_t element) {
    switch (f.kind) {
        case ValueKind::Int32:
            return Get<std::int32_t>(row, f, element);
        case ValueKind::Int64:
            return Get<std::int64_t>(row, f, element);
        case ValueKind::Float:
            return Get<float>(row, f, element);
        case ValueKind::String:
            return Get<std::string>(row, f, element);
        case ValueKind::Bool:
            return Get<bool>(row, f, element);
        case ValueKind::Enum:
            return EnumNumber(row, f);
        default:
            throw std::invalid_argument(std::string("bad field kind of ") + f.name);
    }
}

// Enumerations take an int32 and are stored by copying its bytes, without checking that the number
// names a member.
void PutValue(void* row, const FieldInfo& f, const FieldValue& value) {
    switch (f.kind) {
        case ValueKind::Int32:
            Put<std::int32_t>(row, f, value);
            return;
        case ValueKind::Int64:
            Put<std::int64_t>(row, f, value);
            return;
        case ValueKind::Float:
            Put<float>(row, f, value);
            return;
        case ValueKind::String:
            Put<std::string>(row, f, value);
            return;
        case ValueKind::Bool:
            Put<bool>(row, f, value);
            return;
        case ValueKind::Enum: {
            const std::int32_t v = Expect<std::int32_t>(value, f);
            std::memcpy(f.address(row), &v, sizeof v);
            return;
        }
        default:
            throw std::invalid_argument(std::string("bad field kind of ") + f.name);
    }
}

bool IsDefault(const void* row, const FieldInfo& f) {
    if (f.isList) return ValueCount(row, f) == 0;
    switch (f.kind) {
        case ValueKind::Int32:
            return As<std::int32_t>(row, f) == 0;
        case ValueKind::Int64:
            return As<std::int64_t>(row, f) == 0;
        case ValueKind::Float: {
            // Compares the bits because -0.0 == 0.0 holds for floats; -0.0 has the bits 0x80000000
            // and so counts as a set value.
            std::uint32_t bits;
            std::memcpy(&bits, &As<float>(row, f), sizeof bits);
            return bits == 0;
        }
        case ValueKind::String:
            return As<std::string>(row, f).empty();
        case ValueKind::Bool:
            return !As<bool>(row, f);
        case ValueKind::Enum:
            return EnumNumber(row, f) == 0;
        default:
            return true;
    }
}

namespace {
// Checks the kind as well as the name before the cast to float, so an int field or a list of
// floats throws just like an unknown name.
float FloatByName(const TableInfo& table, const void* row, std::string_view name) {
    const FieldInfo* f = FindField(table, name);
    if (f == nullptr || f->kind != ValueKind::Float || f->isList) {
        throw std::invalid_argument(std::string(table.name) + "Define has no float field " +
                                    std::string(name));
    }
    return As<float>(row, *f);
}
}  // namespace

// Generates one overload per record type, so overload resolution pairs each row with its own
// table's description.
#define VORLIN_TABLE(Table, Position, Key)                                 \
    float GetFloatField(const Table##Define& row, std::string_view name) { \
        return FloatByName(GetTableInfo(TableId::Table), &row, name);      \
    }
#include "config/tables/TableSchema.inc"

}  // namespace table
