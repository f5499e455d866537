// Writes configuration files: the export tool's output, and hand-made files in tests. The reader's rules are
// the contract; the writer only ever produces well-formed rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "config/format/FileHeader.h"
#include "config/tables/TableSchema.h"

namespace table {

class Config;

class FileWriter {
public:
    // Raw little-endian values into the body.
    void WriteInt32(std::int32_t v);
    void WriteInt64(std::int64_t v);
    void WriteFloat(float v);
    void WriteBool(bool v);
    /// int32 byte count, then the bytes as they are.
    void WriteString(std::string_view s);
    void WriteTag(ValueKind kind, std::uint16_t index) { WriteInt32(MakeTag(kind, index)); }
    void WriteBytes(std::span<const std::uint8_t> bytes);

    /// Starts a row of the table at `position`: its tag and a size word that EndRow fills in.
    void BeginRow(std::uint16_t position);
    void EndRow();

    /// One row entry per element of a list, or one entry for a scalar that is not at its default.
    void WriteField(const void* row, const FieldInfo& field);
    /// A whole row: its tag, its size and its fields in index order.
    void WriteRow(const TableInfo& table, const void* row);

    const std::vector<std::uint8_t>& Body() const { return m_body; }
    /// The complete file: header with the build id and the MD5 of the body, then the body.
    std::vector<std::uint8_t> Finish(std::string_view buildId = kBuildId) const;

private:
    std::vector<std::uint8_t> m_body;
    std::vector<std::size_t> m_openRows;
};

/// A file with every row of the container, table by table in schema order, rows in list order.
std::vector<std::uint8_t> WriteTables(const Config& config);

/// Header strings as a file has them, followed by `body`; for hand-made headers in tests.
std::vector<std::uint8_t> MakeFile(std::string_view magic, std::int32_t version, std::string_view buildId,
                                   std::string_view digest, std::span<const std::uint8_t> body);

}  // namespace table
