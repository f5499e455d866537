// The container of the configuration tables: loads "Data/Config.bin" once per process and answers typed row
// lookups. The battle code reaches it through `table::Config::Instance()`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/format/FileHeader.h"
#include "config/format/TableLogger.h"
#include "config/tables/TableRows.h"
#include "config/tables/TableSchema.h"

namespace table {

class FileReader;

/// What the last `Instance()` that had to load saw.
enum class LoadStatus {
    NotLoaded,     ///< nothing has asked yet
    Loaded,        ///< the container is cached
    MissingFile,   ///< the byte source had no "Data/Config.bin"; Instance answered none
    HeaderFailed,  ///< the header check failed ("combin file crack!"); Instance answered none
    Malformed,     ///< the body was malformed or held a duplicate key; Instance threw ConfigError
};

class Config {
public:
    /// Answers the whole file at a logical package path, or nullopt when no package holds it.
    using ByteSource =
        std::function<std::optional<std::vector<std::uint8_t>>(const std::string& logicalPath)>;

    static constexpr const char* filePath = "Data/Config.bin";

    Config();
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    /// The process-wide container, loaded on the first call and kept. nullptr when the file is missing or
    /// fails its header check (nothing is cached, so the next call tries again); a malformed body or a
    /// duplicate key throws ConfigError and leaves nothing cached either.
    static const Config* Instance();
    /// Where Instance reads the file from. The default reads it from the packages (PackageLoader).
    static void SetByteSource(ByteSource source);
    static LoadStatus LastLoadStatus();
    /// Counts the changes of where the container comes from: every SetByteSource and every dropped container
    /// (ResetInstanceForTesting) adds one. A caller that remembers a failed Instance asks again once it
    /// moves.
    static std::uint64_t SourceGeneration();
    /// Drops the cached container. Rows handed out before are destroyed with it: for tests only.
    static void ResetInstanceForTesting();

    /// Reads a whole file into a new container with its maps built, or answers nullptr when the header check
    /// fails (the result goes to `header` when given). A malformed body or a duplicate key throws
    /// ConfigError.
    static std::unique_ptr<Config> Load(std::span<const std::uint8_t> bytes, HeaderResult* header = nullptr,
                                        std::optional<std::string_view> expectedBuildId = kBuildId);

    /// Reads the body entries at the reader's position into `ins`, then builds the maps.
    static void Deserialize(Config& ins, FileReader& reader);
    /// Reads the entries of one row whose size word the reader has just passed, up to the reader's bound.
#define VORLIN_TABLE(Table, Position, Key) static void Deserialize(Table##Define& ins, FileReader& reader);
#include "config/tables/TableSchema.inc"

    /// The row with the key, else `def` when given, else nullptr after a miss line on TableLogger.
#define VORLIN_LOOKUP_Id(Table) \
    const Table##Define* Get##Table##ById(int Id, const Table##Define* def = nullptr) const;
#define VORLIN_LOOKUP_Level(Table) \
    const Table##Define* Get##Table##ByLevel(int Level, const Table##Define* def = nullptr) const;
#define VORLIN_LOOKUP_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_LOOKUP_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_LOOKUP_Id
#undef VORLIN_LOOKUP_Level
#undef VORLIN_LOOKUP_None

    /// The first `Common` row of the file; throws std::out_of_range when the file has none.
    const CommonDefine& GetCommon() const;
    static std::string GetBuildID() {
        return std::string(kBuildId);
    }
    /// Empties the lists, then the maps.
    void Clear();

    /// Rows of any table by id, for the export tool and tests that walk every table.
    std::size_t RowCount(TableId id) const;
    const void* RowAt(TableId id, std::size_t index) const;
    /// Appends a default row and answers it. Only the load and the export tool add rows; keys are indexed by
    /// BuildMaps, which throws ConfigError on a duplicate.
    void* AppendRow(TableId id);
    void BuildMaps();

    mutable ::table::TableLogger TableLogger;

#define VORLIN_TABLE(Table, Position, Key) std::vector<Table##Define> Table;
#include "config/tables/TableSchema.inc"

private:
#define VORLIN_MAP_Id(Table) std::unordered_map<std::int32_t, const Table##Define*> m_##Table##ById;
#define VORLIN_MAP_Level(Table) std::unordered_map<std::int32_t, const Table##Define*> m_##Table##ByLevel;
#define VORLIN_MAP_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_MAP_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_MAP_Id
#undef VORLIN_MAP_Level
#undef VORLIN_MAP_None
};

}  // namespace table
