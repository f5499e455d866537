#include "config/format/Config.h"
#include "framework/package/PackageLoader.h"

#include <cstring>
#include <exception>
#include <future>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "config/format/ConfigError.h"
#include "config/format/FileReader.h"
#include "engine/core/Debug.h"

namespace table {

namespace {

// A row record is far larger than its smallest file entry (an empty `Common` row is 8 bytes on disk and about
// 4 KB in memory), so a damaged or hostile file could ask for gigabytes. Real table sets stay far below this
// budget, which grows with the file.
constexpr std::size_t kRowMemoryFloor = std::size_t{32} << 20;
constexpr std::size_t kRowMemoryPerFileByte = 64;

struct ProcessState {
    // The packages hold the file; tests swap in their own bytes.
    Config::ByteSource source = [](const std::string& path) {
        return Vorlin::Package::PackageLoader::ReadAllBytes(path);
    };
    std::unique_ptr<Config> instance;
    LoadStatus last = LoadStatus::NotLoaded;
    std::uint64_t generation = 0;
};

ProcessState& State() {
    static ProcessState s;
    return s;
}

template <class T>
void Store(void* field, bool isList, T value) {
    if (isList) {
        static_cast<std::vector<T>*>(field)->push_back(value);
    } else {
        *static_cast<T*>(field) = value;
    }
}

void ReadValue(FileReader& reader, const FieldInfo& f, void* row) {
    void* field = f.address(row);
    switch (f.kind) {
        case ValueKind::Int32:
            Store(field, f.isList, reader.ReadInt32());
            break;
        case ValueKind::Int64:
            Store(field, f.isList, reader.ReadInt64());
            break;
        case ValueKind::Float:
            Store(field, f.isList, reader.ReadFloat());
            break;
        case ValueKind::Bool:
            Store(field, f.isList, reader.ReadBool());
            break;
        case ValueKind::String:
            if (f.isList) {
                auto& list = *static_cast<std::vector<std::string>*>(field);
                list.emplace_back();
                reader.ReadString(list.back());
            } else {
                reader.ReadString(*static_cast<std::string*>(field));
            }
            break;
        case ValueKind::Enum: {
            // Any number is kept, also one that names no member; enumerations are int32 underneath.
            const std::int32_t v = reader.ReadInt32();
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case ValueKind::Row:
            break;
    }
}

// Entries of one row up to the reader's bound. A tag is a field only when both its index and its kind match;
// any other tag is dropped and the next four bytes are read as a tag.
void ReadRowEntries(FileReader& reader, const TableInfo& table, void* row) {
    const std::span<const FieldInfo> fields = table.fields;
    while (reader.Remaining() >= sizeof(std::int32_t)) {
        const auto tag = static_cast<std::uint32_t>(reader.ReadInt32());
        const std::uint32_t index = tag & 0xFFFFu;
        if (index < fields.size() && static_cast<std::uint32_t>(fields[index].kind) == (tag >> 16)) {
            ReadValue(reader, fields[index], row);
        }
    }
}

template <class Row>
void IndexRows(const std::vector<Row>& rows, std::unordered_map<std::int32_t, const Row*>& map,
               std::int32_t Row::*key, const char* tableName) {
    map.clear();
    map.reserve(rows.size());
    for (const Row& row : rows) {
        if (!map.emplace(row.*key, &row).second) {
            throw ConfigError(ConfigErrorCode::DuplicateKey,
                              "Duplicate key " + std::to_string(row.*key) + " in table " + tableName, 0);
        }
    }
}

template <class Row>
const Row* Find(const std::unordered_map<std::int32_t, const Row*>& map, int key, const Row* def,
                const TableLogger& logger, std::string_view missFormat) {
    const auto it = map.find(key);
    if (it != map.end()) return it->second;
    if (def != nullptr) return def;
    logger.Error(missFormat, {std::to_string(key)});
    return nullptr;
}

}  // namespace

Config::Config() = default;
Config::~Config() = default;

const Config* Config::Instance() {
    ProcessState& s = State();
    if (s.instance) return s.instance.get();
    std::optional<std::vector<std::uint8_t>> bytes;
    if (s.source) bytes = s.source(filePath);
    if (!bytes) {
        s.last = LoadStatus::MissingFile;
        engine::Debug::LogError(std::string("Config file not found in the packages: ") + filePath);
        return nullptr;
    }
    HeaderResult header = HeaderResult::OK;
    std::unique_ptr<Config> loaded;
    try {
        loaded = Load(*bytes, &header);
    } catch (const ConfigError&) {
        s.last = LoadStatus::Malformed;
        throw;
    }
    if (!loaded) {
        s.last = LoadStatus::HeaderFailed;
        engine::Debug::LogError("combin file crack!");
        return nullptr;
    }
    // Lookup misses are routine in battle code, so the registered target discards them; add a DebuggerTarget
    // to see them.
    loaded->TableLogger.AddTarget(std::make_shared<LogTarget>());
    s.instance = std::move(loaded);
    s.last = LoadStatus::Loaded;
    return s.instance.get();
}

void Config::SetByteSource(ByteSource source) {
    State().source = std::move(source);
    ++State().generation;
}

LoadStatus Config::LastLoadStatus() {
    return State().last;
}

std::uint64_t Config::SourceGeneration() {
    return State().generation;
}

void Config::ResetInstanceForTesting() {
    State().instance.reset();
    State().last = LoadStatus::NotLoaded;
    ++State().generation;
}

std::unique_ptr<Config> Config::Load(std::span<const std::uint8_t> bytes, HeaderResult* header,
                                     std::optional<std::string_view> expectedBuildId) {
    FileReader reader(bytes);
    std::string stored;
    const HeaderResult result = ReadHeaderFields(reader, expectedBuildId, stored);
    if (header != nullptr) *header = result;
    if (result != HeaderResult::OK) return nullptr;
    // The digest is worked out on a thread of its own while the rows are read, so a load costs about the
    // longer of the two. The reader is bounds-checked and capped for any bytes, so reading rows before the
    // digest is known is safe; what a damaged file reports stays the same: InvalidData, whatever the rows
    // made of it.
    const std::span<const std::uint8_t> body = DigestedBody(reader);
    std::future<std::string> digest;
    try {
        digest = std::async(std::launch::async, [body] { return Md5Hex(body); });
    } catch (const std::system_error&) {
        std::promise<std::string> now;
        now.set_value(Md5Hex(body));
        digest = now.get_future();
    }
    auto config = std::make_unique<Config>();
    std::exception_ptr rowError;
    try {
        Deserialize(*config, reader);
    } catch (...) {
        rowError = std::current_exception();
    }
    if (digest.get() != stored) {
        if (header != nullptr) *header = HeaderResult::InvalidData;
        return nullptr;
    }
    if (rowError) std::rethrow_exception(rowError);
    return config;
}

void Config::Deserialize(Config& ins, FileReader& reader) {
    std::size_t rowMemory = 0;
    const std::size_t rowMemoryCap = kRowMemoryFloor + kRowMemoryPerFileByte * reader.Length();
    while (reader.Remaining() >= sizeof(std::int32_t)) {
        const auto tag = static_cast<std::uint32_t>(reader.ReadInt32());
        if ((tag >> 16) != static_cast<std::uint32_t>(ValueKind::Row)) continue;
        const TableInfo* table = FindTableByPosition(tag & 0xFFFFu);
        if (table == nullptr) continue;

        const std::int32_t size = reader.ReadInt32ToEnd();
        if (size < 0 || static_cast<std::size_t>(size) > reader.Remaining()) {
            reader.Fail(ConfigErrorCode::BadRowSize);
        }
        rowMemory += table->rowSize;
        if (rowMemory > rowMemoryCap) reader.Fail(ConfigErrorCode::RowMemoryCap);

        const std::size_t outer = reader.Bound();
        const std::size_t end = reader.Position() + static_cast<std::size_t>(size);
        reader.SetBound(end);
        ReadRowEntries(reader, *table, ins.AppendRow(table->id));
        // A well-formed row is whole tag-and-value pairs; left-over bytes mean the size or an entry is wrong.
        if (reader.Position() != end) reader.Fail(ConfigErrorCode::StrayRowBytes);
        reader.SetBound(outer);
    }
    ins.BuildMaps();
}

#define VORLIN_TABLE(Table, Position, Key)                             \
    void Config::Deserialize(Table##Define& ins, FileReader& reader) { \
        ReadRowEntries(reader, GetTableInfo(TableId::Table), &ins);    \
    }
#include "config/tables/TableSchema.inc"

void Config::BuildMaps() {
#define VORLIN_INDEX_Id(Table) IndexRows(Table, m_##Table##ById, &Table##Define::Id, #Table);
#define VORLIN_INDEX_Level(Table) IndexRows(Table, m_##Table##ByLevel, &Table##Define::Level, #Table);
#define VORLIN_INDEX_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_INDEX_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_INDEX_Id
#undef VORLIN_INDEX_Level
#undef VORLIN_INDEX_None
}

#define VORLIN_LOOKUP_Id(Table)                                                                  \
    const Table##Define* Config::Get##Table##ById(int Id, const Table##Define* def) const {      \
        return Find(m_##Table##ById, Id, def, TableLogger, "Get" #Table "ById failed, Id: {0}"); \
    }
#define VORLIN_LOOKUP_Level(Table)                                                                           \
    const Table##Define* Config::Get##Table##ByLevel(int Level, const Table##Define* def) const {            \
        return Find(m_##Table##ByLevel, Level, def, TableLogger, "Get" #Table "ByLevel failed, Level: {0}"); \
    }
#define VORLIN_LOOKUP_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_LOOKUP_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_LOOKUP_Id
#undef VORLIN_LOOKUP_Level
#undef VORLIN_LOOKUP_None

const CommonDefine& Config::GetCommon() const {
    if (Common.empty()) throw std::out_of_range("GetCommon: the configuration file has no Common row");
    return Common.front();
}

void Config::Clear() {
#define VORLIN_TABLE(Table, Position, Key) Table.clear();
#include "config/tables/TableSchema.inc"
#define VORLIN_MAP_Id(Table) m_##Table##ById.clear();
#define VORLIN_MAP_Level(Table) m_##Table##ByLevel.clear();
#define VORLIN_MAP_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_MAP_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_MAP_Id
#undef VORLIN_MAP_Level
#undef VORLIN_MAP_None
}

std::size_t Config::RowCount(TableId id) const {
    switch (id) {
#define VORLIN_TABLE(Table, Position, Key) \
    case TableId::Table:                   \
        return Table.size();
#include "config/tables/TableSchema.inc"
    }
    return 0;
}

const void* Config::RowAt(TableId id, std::size_t index) const {
    switch (id) {
#define VORLIN_TABLE(Table, Position, Key) \
    case TableId::Table:                   \
        return &Table.at(index);
#include "config/tables/TableSchema.inc"
    }
    throw std::out_of_range("RowAt: unknown table");
}

void* Config::AppendRow(TableId id) {
    switch (id) {
#define VORLIN_TABLE(Table, Position, Key) \
    case TableId::Table:                   \
        return &Table.emplace_back();
#include "config/tables/TableSchema.inc"
    }
    throw std::out_of_range("AppendRow: unknown table");
}

}  // namespace table
