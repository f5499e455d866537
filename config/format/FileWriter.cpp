/*
 * Builds the body in memory, row by row, and puts the header in front once the body is complete. A
 * row is a tag, a size word and its tagged fields; the size is known only at the end, so BeginRow
 * reserves the word and EndRow fills it in. The two calls must pair up, since Finish refuses a row
 * that is still open. WriteTables drives this from the schema for a whole Config.
 */
#include "config/format/FileWriter.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "config/format/Config.h"

namespace table {

namespace {

template <class T>
void Append(std::vector<std::uint8_t>& out, T v) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void AppendString(std::vector<std::uint8_t>& out, std::string_view s) {
    // The length is stored as an int32, so a longer string could not be described by its own
    // count.
    if (s.size() > static_cast<std::size_t>(INT32_MAX))
        throw std::length_error("string too long for the file");
    Append(out, static_cast<std::int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

void FileWriter::WriteInt32(std::int32_t v) {
    Append(m_body, v);
}
void FileWriter::WriteInt64(std::int64_t v) {
    Append(m_body, v);
}
void FileWriter::WriteFloat(float v) {
    Append(m_body, v);
}
void FileWriter::WriteBool(bool v) {
    m_body.push_back(v ? 1 : 0);
}
void FileWriter::WriteString(std::string_view s) {
    AppendString(m_body, s);
}
void FileWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    m_body.insert(m_body.end(), bytes.begin(), bytes.end());
}

void FileWriter::BeginRow(std::uint16_t position) {
    WriteTag(ValueKind::Row, position);
    // The offset of the size word is kept instead of a pointer, because the body may move as it
    // grows. As a stack, it lets rows nest.
    m_openRows.push_back(m_body.size());
    WriteInt32(0);
}

void FileWriter::EndRow() {
    if (m_openRows.empty()) throw std::logic_error("EndRow without BeginRow");
    const std::size_t at = m_openRows.back();
    m_openRows.pop_back();
    // The size leaves out the size word itself: with the word at offset 4 and the body ending at
    // 20, the row holds 20 - 4 - 4 = 12 bytes.
    const std::size_t size = m_body.size() - at - sizeof(std::int32_t);
    if (size > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("row too large for the file");
    const auto s = static_cast<std::int32_t>(size);
    std::memcpy(m_body.data() + at, &s, sizeof s);
}

void FileWriter::WriteField(const void* row, const FieldInfo& field) {
    // Only scalars are skipped at their default. A list keeps its default elements, since dropping
    // one would shift those after it.
    if (!field.isList && IsDefault(row, field)) return;
    const std::size_t n = ValueCount(row, field);
    for (std::size_t i = 0; i < n; ++i) {
        const FieldValue v = GetValue(row, field, i);
        // The tag is repeated for each list element, so a list of three becomes three entries with
        // the same tag.
        WriteTag(field.kind, field.index);
        switch (field.kind) {
            case ValueKind::Int32:
            case ValueKind::Enum:
                WriteInt32(std::get<std::int32_t>(v));
                break;
            case ValueKind::Int64:
                WriteInt64(std::get<std::int64_t>(v));
                break;
            case ValueKind::Float:
                WriteFloat(std::get<float>(v));
                break;
            case ValueKind::String:
                WriteString(std::get<std::string>(v));
                break;
            case ValueKind::Bool:
                WriteBool(std::get<bool>(v));
                break;
            case ValueKind::Row:
                throw std::logic_error("a field cannot hold a row");
        }
    }
}

void FileWriter::WriteRow(const TableInfo& table, const void* row) {
    BeginRow(table.position);
    for (const FieldInfo& f : table.fields)
        WriteField(row, f);
    EndRow();
}

std::vector<std::uint8_t> FileWriter::Finish(std::string_view buildId) const {
    if (!m_openRows.empty()) throw std::logic_error("Finish with a row still open");
    return MakeFile(kFileMagic, kFormatVersion, buildId, Md5Hex(m_body), m_body);
}

std::vector<std::uint8_t> MakeFile(std::string_view magic, std::int32_t version, std::string_view buildId,
                                   std::string_view digest, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> out;
    // The size is only a reservation; header strings of another length still come out right.
    out.reserve(kHeaderSize + body.size());
    AppendString(out, magic);
    Append(out, version);
    AppendString(out, buildId);
    AppendString(out, digest);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> WriteTables(const Config& config) {
    FileWriter w;
    for (const TableInfo& t : Tables()) {
        const std::size_t n = config.RowCount(t.id);
        for (std::size_t i = 0; i < n; ++i)
            w.WriteRow(t, config.RowAt(t.id, i));
    }
    return w.Finish();
}

}  // namespace table
