// Table sources in JSON, for the export tool: one array of row objects per table, keyed by field name (lists
// as arrays, `Common` as one object), and the dump of a file in the same shape.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace table {

class Config;

/// A problem in the table sources; the text names the file, the row (counted from 1) and the field.
class TableSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The largest file read, source or configuration file: what the client reads its configuration file
/// through (one package entry) is capped the same.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

/// Why `path` is not a file to read (missing, a folder, a device or pipe, over kMaxFileBytes); empty when
/// it is one. Only regular files are read: a device such as /dev/zero would be read forever.
std::string CheckReadableFile(const std::filesystem::path& path);

/// Reads a folder of "<Table>.json" files (other files are ignored; a missing table stays empty) or one JSON
/// document whose members are the tables, as DumpJson writes it. Unknown tables or fields, values of the
/// wrong kind or range and duplicate keys throw TableSourceError.
std::unique_ptr<Config> ReadTableSources(const std::filesystem::path& source);

/// Adds the rows of one table's JSON text to `config`; `fileName` is used in error texts.
void ReadTableJson(Config& config, std::string_view tableName, std::string_view jsonText,
                   std::string_view fileName);
/// Adds every table of a JSON document shaped like the dump.
void ReadTableDocument(Config& config, std::string_view jsonText, std::string_view fileName);

/// Every table as one JSON document: tables in schema order, rows in list order, every field including
/// defaults. `Common` is one object when the file has exactly one such row, else an array. Floats print in
/// their shortest exact form; non-finite floats as "nan", "inf" or "-inf"; enumerations by member name when
/// the number names one.
std::string DumpJson(const Config& config);

}  // namespace table
