// Composite formatting ("{0}", "{1:F2}", "{0,-8}") shared by the log, localisation and every "...f"
// operation, so that scripts and C++ see one set of rules.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Vorlin {

/// A malformed format (unbalanced brace, bad specifier, an index without argument) or a specifier the
/// argument cannot take (D or X on a fraction).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One argument of a log line or a composite format. Texts are borrowed: a FormatArg lives only as long
/// as the call it is passed to (build it from a std::string&& to make it own the text).
class FormatArg {
public:
    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : m_value(v) {}
    FormatArg(char c) : m_value(std::string(1, c)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v) {
        if constexpr (std::is_signed_v<T>)
            m_value = static_cast<std::int64_t>(v);
        else
            m_value = static_cast<std::uint64_t>(v);
    }
    template <typename E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(float v) : m_value(v) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(const char* s) {
        if (s) m_value = std::string_view(s);
    }
    FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
    /// Other pointers would silently become booleans; pass a name or an id instead.
    template <typename T>
    FormatArg(T*) = delete;
    FormatArg(std::string_view s) : m_value(s) {}
    FormatArg(const std::string& s) : m_value(std::string_view(s)) {}
    FormatArg(std::string&& s) : m_value(std::move(s)) {}

    /// The plain text form: "" for null, True/False, integers in decimal, fractions in their shortest
    /// round-trip form (1E+15 and 1E-05 switch to exponent notation).
    std::string ToString() const;
    /// The text form under a format specifier (F2, N0, D3, X8, E, G4, P1, R, C or a custom pattern such as
    /// "0.00" or "#,##0"); texts, booleans and null ignore the specifier. Throws FormatError.
    std::string ToString(std::string_view spec) const;

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string_view,
                 std::string>
        m_value;
};

/// Fills `format` with `args`: "{index[,alignment][:specifier]}", "{{" and "}}" for literal braces.
/// Throws FormatError for a malformed format or an index without argument.
std::string Format(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return Format(format, std::span<const FormatArg>{});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return Format(format, std::span<const FormatArg>(list));
    }
}

}  // namespace Vorlin
