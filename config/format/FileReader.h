// Little-endian reader over the bytes of a configuration file, with a movable bound. Every read checks that
// its whole width lies before the bound and throws ConfigError otherwise, so no input makes it read outside
// the buffer or allocate for a count it has not checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "config/format/ConfigError.h"

namespace table {

class FileReader {
public:
    /// The bound starts at the end of the bytes. The bytes must outlive the reader.
    explicit FileReader(std::span<const std::uint8_t> bytes) : m_data(bytes), m_bound(bytes.size()) {}

    std::size_t Position() const { return m_pos; }
    /// Moves the position; a position beyond the data is clamped to its end.
    void Seek(std::size_t position) { m_pos = position < m_data.size() ? position : m_data.size(); }
    std::size_t Bound() const { return m_bound; }
    /// A bound beyond the data is clamped to its end.
    void SetBound(std::size_t bound) { m_bound = bound < m_data.size() ? bound : m_data.size(); }
    std::size_t Length() const { return m_data.size(); }
    /// Bytes between the position and the bound.
    std::size_t Remaining() const { return m_bound > m_pos ? m_bound - m_pos : 0; }
    std::span<const std::uint8_t> Data() const { return m_data; }

    std::int32_t ReadInt32() { return Fixed<std::int32_t>(); }
    std::int64_t ReadInt64() { return Fixed<std::int64_t>(); }
    float ReadFloat() { return Fixed<float>(); }
    bool ReadBool() {
        Need(1);
        return m_data[m_pos++] != 0;
    }
    /// An int32 byte count, then that many bytes of UTF-8; malformed sequences become U+FFFD.
    std::string ReadString();
    void ReadString(std::string& out);
    /// An int32 checked against the end of the data only, not against the bound (a row's size word).
    std::int32_t ReadInt32ToEnd();

    [[noreturn]] void Fail(ConfigErrorCode code) const;

private:
    template <class T>
    T Fixed() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, m_data.data() + m_pos, sizeof(T));  // the file is little-endian, like every target
        m_pos += sizeof(T);
        return v;
    }
    void Need(std::size_t width) const {
        if (width > Remaining()) Fail(ConfigErrorCode::OutOfStructBound);
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    std::size_t m_bound;
};

/// Appends `size` bytes of UTF-8 to `out`, each maximal ill-formed subsequence replaced by U+FFFD.
void AppendUtf8(std::string& out, const std::uint8_t* bytes, std::size_t size);

}  // namespace table
