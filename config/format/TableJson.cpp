/*
 * Converts between JSON text and the rows of a Config, guided by the table schema in both
 * directions. Reading goes from a folder or a single document through Parse to AddTable, AddRow
 * and Convert, which check names, types and ranges; problems found there are raised as
 * TableSourceError with the place in the source that caused them. DumpJson goes the other way
 * through RowJson and ValueJson. The two sides share conventions for non-finite floats,
 * enumeration names and single-row tables, so a change to one side needs the matching change on
 * the other.
 */
#include "config/format/TableJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/format/Config.h"
#include "config/tables/TableSchema.h"

namespace table {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw TableSourceError(where + ": " + what);
}

const char* KindName(ValueKind k) {
    switch (k) {
        case ValueKind::Int32:
            return "an int";
        case ValueKind::Int64:
            return "a long";
        case ValueKind::Float:
            return "a float";
        case ValueKind::String:
            return "a string";
        case ValueKind::Bool:
            return "a bool";
        case ValueKind::Enum:
            return "an enumeration member or number";
        case ValueKind::Row:
            return "a row";
    }
    return "a value";
}

// Up to half a step past the largest float a double still rounds to it: the shortest text of FLT_MAX
// ("3.4028235e+38", as a dump writes it) reads as a double just above it.
bool RoundsToFloat(double d) {
    // The largest float is 2^128 - 2^104 and half a step there is 2^103, which gives the limit
    // 2^128 - 2^103. The comparison is strict because a value exactly on it rounds up to 2^128,
    // beyond the float range.
    return std::isfinite(d) && std::fabs(d) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
}

// The nearest float of a double that RoundsToFloat or is infinite (a plain conversion of a finite value
// past the largest float is undefined).
float ToFloat(double d) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Values in that last half step become the largest float with their sign kept. Infinities and
    // NaN skip this and convert directly.
    if (std::isfinite(d) && std::fabs(d) > kLargest) return static_cast<float>(std::copysign(kLargest, d));
    return static_cast<float>(d);
}

std::string Got(const json& v) {
    std::string s = std::string("got ") + v.type_name();
    // Arrays and objects are named by type only, which keeps a large value out of the message; for
    // null the type name already says it all.
    if (v.is_primitive() && !v.is_null()) {
        s += ' ';
        // With the replace handler, a string with invalid UTF-8 is still printed; the default
        // handler would throw in the middle of building the error.
        s += v.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return s;
}

// A whole number held as an integer or as a float without a fraction (spreadsheet exports write "5.0").
bool AsWhole(const json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            // The comparison is made unsigned, before the cast: 2^63 cast first would turn
            // negative and slip under the upper limit.
            if (u > static_cast<std::uint64_t>(hi)) return false;
            out = static_cast<std::int64_t>(u);
        } else {
            out = v.get<std::int64_t>();
        }
        return out >= lo && out <= hi;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A float such as 5.0 passes as 5, while 5.5 is refused and not rounded.
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return false;
        // Doubles near the int64 ends do not convert exactly; refuse them rather than guess.
        if (std::fabs(d) >= 9.0e15) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

// Returns the value in the type that the field's kind calls for. A case that finds no match breaks
// out of the switch to the common "expected ..., got ..." failure at the end; only a float out of
// range and an unknown enumeration name have messages of their own.
FieldValue Convert(const json& v, const FieldInfo& f, const std::string& where) {
    std::int64_t whole = 0;
    switch (f.kind) {
        case ValueKind::Int32:
            if (AsWhole(v, INT32_MIN, INT32_MAX, whole)) return static_cast<std::int32_t>(whole);
            break;
        case ValueKind::Int64:
            if (AsWhole(v, INT64_MIN, INT64_MAX, whole)) return whole;
            break;
        case ValueKind::Float:
            if (v.is_number()) {
                const double d = v.get<double>();
                if (std::isfinite(d) && !RoundsToFloat(d)) Fail(where, "value out of float range, " + Got(v));
                return ToFloat(d);
            }
            if (v.is_string()) {
                const auto& s = v.get_ref<const std::string&>();
                // JSON has no literals for these values, so they travel as the strings that
                // FloatJson writes.
                if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
                if (s == "inf") return std::numeric_limits<float>::infinity();
                if (s == "-inf") return -std::numeric_limits<float>::infinity();
            }
            break;
        case ValueKind::String:
            if (v.is_string()) return v.get<std::string>();
            break;
        case ValueKind::Bool:
            if (v.is_boolean()) return v.get<bool>();
            break;
        case ValueKind::Enum:
            // A number is taken without a look at the member list, so a value that no member has
            // is still accepted. This lets the bare numbers written by ValueJson be read back.
            if (AsWhole(v, INT32_MIN, INT32_MAX, whole)) return static_cast<std::int32_t>(whole);
            if (v.is_string() && f.enumInfo != nullptr) {
                for (const EnumMember& m : f.enumInfo->members) {
                    if (v.get_ref<const std::string&>() == m.name) return m.value;
                }
                Fail(where, std::string("no member of ") + f.enumInfo->name + " is called \"" +
                                v.get_ref<const std::string&>() + "\"");
            }
            break;
        case ValueKind::Row:
            break;
    }
    Fail(where,
         std::string("expected ") + KindName(f.kind) + (f.isList ? " list element" : "") + ", " + Got(v));
}

std::string Quote(const char* s) {
    return std::string("\"") + s + "\"";
}

void AddRow(Config& config, const TableInfo& t, const json& row, const std::string& where) {
    if (!row.is_object()) Fail(where, "expected a row object, " + Got(row));
    // The row is in the config before its fields are converted, so a failure below leaves it there
    // partly filled. ReadTableSources loses its whole config with the exception; a caller that
    // passes in its own config still holds that row.
    void* record = config.AppendRow(t.id);
    for (auto it = row.begin(); it != row.end(); ++it) {
        // The loop follows the keys of the JSON object, not the schema: an unknown name is an
        // error, while a field that is absent is simply not set here.
        const FieldInfo* f = FindField(t, it.key());
        const std::string at = where + ": field \"" + it.key() + "\"";
        if (f == nullptr) Fail(at, std::string("no such field in table ") + t.name);
        const json& v = it.value();
        if (f->isList) {
            if (!v.is_array()) Fail(at, "expected a list, " + Got(v));
            for (std::size_t i = 0; i < v.size(); ++i) {
                // List positions in messages count from 0, unlike row numbers, which start at 1.
                PutValue(record, *f, Convert(v[i], *f, at + "[" + std::to_string(i) + "]"));
            }
        } else {
            PutValue(record, *f, Convert(v, *f, at));
        }
    }
}

std::int32_t KeyOf(const Config& config, const TableInfo& t, std::size_t row) {
    // A keyed table must have its key as the first field, held as an int32; with another type
    // std::get would throw.
    return std::get<std::int32_t>(GetValue(config.RowAt(t.id, row), t.fields[0]));
}

void AddTable(Config& config, const TableInfo& t, const json& value, const std::string& file) {
    // Marks where the rows of this call begin, so that messages number rows as the source does:
    // with 3 rows already present, a repeated key at index 4 is reported for row 2.
    const std::size_t first = config.RowCount(t.id);
    // A bare object stands for the one row of a table without a key. A keyed table must come as an
    // array, even for a single row.
    if (value.is_object() && t.keyName == nullptr) {
        AddRow(config, t, value, file + ": row 1");
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            AddRow(config, t, value[i], file + ": row " + std::to_string(i + 1));
        }
    } else {
        Fail(file, std::string("expected ") + (t.keyName == nullptr ? "a row object or " : "") +
                       "an array of row objects for table " + t.name + ", " + Got(value));
    }
    if (t.keyName == nullptr) return;
    // The client refuses a file with two rows of one key, so the tool refuses to write one.
    std::unordered_map<std::int32_t, std::size_t> seen;
    const std::size_t n = config.RowCount(t.id);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t key = KeyOf(config, t, i);
        // On a repeated key emplace inserts nothing and returns the entry of the first row that
        // had it, which supplies the other row number for the message.
        const auto [it, fresh] = seen.emplace(key, i);
        if (!fresh && i >= first) {
            Fail(file + ": row " + std::to_string(i - first + 1) + ": field " + Quote(t.keyName),
                 "duplicate key " + std::to_string(key) + " (also in row " +
                     std::to_string(it->second - first + 1) + ")");
        }
    }
}

// The library's text without its exception tag and without the bytes it last read, which in a file of
// random bytes are random bytes.
std::string PlainParseError(const json::parse_error& e) {
    std::string text = e.what();
    if (text.rfind("[json.exception.", 0) == 0) {
        // The tag ends at the first "] ", so "[json.exception.parse_error.101] parse error at ..."
        // is cut to "parse error at ...".
        const auto close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    if (const auto lastRead = text.find("; last read: "); lastRead != std::string::npos) text.erase(lastRead);
    return text;
}

json Parse(std::string_view text, const std::string& file) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        Fail(file, "not valid JSON: " + PlainParseError(e));
    }
}

std::string ReadText(const std::filesystem::path& p) {
    // This runs before the file is opened, so a folder or an oversized file is turned down without
    // reading its content.
    const std::string why = CheckReadableFile(p);
    if (!why.empty()) throw TableSourceError(p.string() + ": " + why);
    std::ifstream in(p, std::ios::binary);
    // A file can pass the check above and still refuse to open, for example for lack of
    // permission.
    if (!in) throw TableSourceError(p.string() + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ordered_json FloatJson(float f) {
    // The JSON library writes non-finite numbers as null, which Convert would refuse for a float
    // field, so they are written as strings.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    // One byte of the buffer is held back for the terminating zero, which to_chars does not write
    // and strtod needs.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = 0;
    // Going through the shortest text keeps the output readable: 0.1f becomes the double 0.1,
    // where a direct conversion would print as 0.10000000149011612.
    double d = std::strtod(buf, nullptr);
    // Keep the short form only when it reads back to the same float.
    const float back = ToFloat(d);
    // Comparing bytes also tells -0.0 from 0.0, which == would treat as equal.
    if (std::memcmp(&back, &f, sizeof f) != 0) d = static_cast<double>(f);
    return d;
}

ordered_json ValueJson(const FieldInfo& f, const FieldValue& v) {
    switch (f.kind) {
        case ValueKind::Int32:
            return std::get<std::int32_t>(v);
        case ValueKind::Int64:
            return std::get<std::int64_t>(v);
        case ValueKind::Float:
            return FloatJson(std::get<float>(v));
        case ValueKind::String:
            return std::get<std::string>(v);
        case ValueKind::Bool:
            return std::get<bool>(v);
        case ValueKind::Enum: {
            const std::int32_t n = std::get<std::int32_t>(v);
            if (f.enumInfo != nullptr) {
                for (const EnumMember& m : f.enumInfo->members) {
                    // The first member with this value gives the name, so of two members sharing a
                    // value the later one is never written.
                    if (m.value == n) return m.name;
                }
            }
            return n;
        }
        case ValueKind::Row:
            break;
    }
    return nullptr;
}

// Fields come out in schema order because ordered_json keeps insertion order. Scalars at their
// default and empty lists are written too, so a dumped row shows all fields of its table.
ordered_json RowJson(const TableInfo& t, const void* row) {
    ordered_json o = ordered_json::object();
    for (const FieldInfo& f : t.fields) {
        if (f.isList) {
            ordered_json a = ordered_json::array();
            const std::size_t n = ValueCount(row, f);
            for (std::size_t i = 0; i < n; ++i)
                a.push_back(ValueJson(f, GetValue(row, f, i)));
            o[f.name] = std::move(a);
        } else {
            o[f.name] = ValueJson(f, GetValue(row, f));
        }
    }
    return o;
}

}  // namespace

// Returns the reason a file is refused, or an empty string when it is accepted. Links are
// followed, so a link to a regular file passes, and a size of exactly kMaxFileBytes is still
// allowed.
std::string CheckReadableFile(const std::filesystem::path& p) {
    std::error_code ec;
    const auto status = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "a folder, not a file";
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    const auto size = std::filesystem::file_size(p, ec);
    if (ec) return "cannot be read: " + ec.message();
    if (size > kMaxFileBytes) return "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return {};
}

void ReadTableJson(Config& config, std::string_view tableName, std::string_view jsonText,
                   std::string_view fileName) {
    const std::string file(fileName);
    const TableInfo* t = FindTable(tableName);
    if (t == nullptr) Fail(file, "no table is called " + std::string(tableName));
    AddTable(config, *t, Parse(jsonText, file), file);
}

void ReadTableDocument(Config& config, std::string_view jsonText, std::string_view fileName) {
    const std::string file(fileName);
    const json doc = Parse(jsonText, file);
    if (!doc.is_object()) Fail(file, "expected an object of tables, " + Got(doc));
    // The json type keeps its keys sorted, so tables are added by name and not in the order of the
    // text. With several faulty tables, the first by name is the one reported.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const TableInfo* t = FindTable(it.key());
        if (t == nullptr) Fail(file, "no table is called " + it.key());
        AddTable(config, *t, it.value(), file + ": table " + it.key());
    }
}

std::unique_ptr<Config> ReadTableSources(const std::filesystem::path& source) {
    auto config = std::make_unique<Config>();
    std::error_code ec;
    // A path that does not exist is not a directory either, so it goes to the other branch, where
    // ReadText reports it.
    if (std::filesystem::is_directory(source, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(source, ec)) {
            // Only files directly in the folder count, and the extension must be lowercase
            // ".json"; others are passed over without a message.
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        }
        if (ec) throw TableSourceError(source.string() + ": cannot list the folder: " + ec.message());
        // The order of a directory listing is unspecified; sorting makes the order of loading, and
        // so the first error reported, the same on each run.
        std::sort(files.begin(), files.end());
        for (const auto& p : files) {
            // The file name without its extension selects the table, so a file with a name that
            // matches no table fails the whole load.
            ReadTableJson(*config, p.stem().string(), ReadText(p), p.filename().string());
        }
    } else {
        ReadTableDocument(*config, ReadText(source), source.filename().string());
    }
    return config;
}

std::string DumpJson(const Config& config) {
    ordered_json doc = ordered_json::object();
    for (const TableInfo& t : Tables()) {
        const std::size_t n = config.RowCount(t.id);
        // This mirrors AddTable, which takes a bare object for a table without a key. With no rows
        // or several, such a table is written as an array, which AddTable accepts as well.
        if (t.keyName == nullptr && n == 1) {
            doc[t.name] = RowJson(t, config.RowAt(t.id, 0));
            continue;
        }
        ordered_json rows = ordered_json::array();
        for (std::size_t i = 0; i < n; ++i)
            rows.push_back(RowJson(t, config.RowAt(t.id, i)));
        doc[t.name] = std::move(rows);
    }
    // Invalid UTF-8 in a string is replaced here, where the default handler would throw and lose
    // the whole dump.
    return doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace table
