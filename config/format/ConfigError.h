// The one error type of a failed configuration load. A load that raises it leaves no tables behind.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace table {

enum class ConfigErrorCode {
    OutOfStructBound,     ///< a value crosses the bound of its row or of the file ("Out of struct bound")
    EndOfData,            ///< a row's size word runs past the last byte
    NegativeStringCount,  ///< a string's byte count is below zero
    BadRowSize,           ///< a row size below zero, or a row that ends beyond its enclosing bound
    StrayRowBytes,        ///< one to three bytes left over at the end of a row
    RowMemoryCap,         ///< the rows would take more memory than a configuration file may ask for
    DuplicateKey,         ///< two rows of one keyed table with the same key
};

class ConfigError : public std::runtime_error {
public:
    ConfigError(ConfigErrorCode code, const std::string& message, std::size_t offset)
        : std::runtime_error(message), m_code(code), m_offset(offset) {}

    ConfigErrorCode Code() const { return m_code; }
    /// Byte offset in the file where reading stopped; 0 for a duplicate key, which is found after the body.
    std::size_t Offset() const { return m_offset; }

private:
    ConfigErrorCode m_code;
    std::size_t m_offset;
};

}  // namespace table
