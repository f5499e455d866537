/*
 * Expands format items such as {0,8:F2} into text. Format parses the item and asks the argument's
 * ToString for its text, then pads it. Numbers are first turned into a Decimal, a digit string
 * with a decimal point position, and NumberText sends that to the writer for the standard letter
 * or to CustomText for a pattern. Rounding is done on those decimal digits, on copies, so the
 * writers never alter the caller's value. Malformed formats and bad specifiers throw FormatError.
 */
#include "framework/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vorlin {

namespace {

// Caps that keep a format from a script or a locale file from asking for gigabytes.
constexpr int kMaxPrecision = 100;
// Both limits are exclusive, unlike kMaxPrecision: 99999 is the widest alignment. They are tested
// after each digit read, so the running value cannot overflow.
constexpr long kMaxAlignment = 100000;
constexpr long kMaxIndex = 1000000;

// A finite number as decimal digits: value = 0.DIGITS x 10^point, without leading or trailing zeros in
// DIGITS; zero has no digits.
struct Decimal {
    // Kept for zero as well, so a value that rounds to zero still carries it. Sign and CustomText
    // must therefore test IsZero before writing a minus.
    bool negative = false;
    std::string digits;
    // Counts from the left end of DIGITS and may be negative or beyond their end: 12.5 is "125"
    // with point 2, 0.05 is "5" with point -1, and 1200 is "12" with point 4.
    int point = 0;

    bool IsZero() const { return digits.empty(); }

    // Dropping zeros on the right leaves the point alone, because it is measured from the left.
    // Zero is brought to its one form, no digits and point 0.
    void Trim() {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (digits.empty()) point = 0;
    }

    // Keeps `keep` significant digits, rounding half away from zero on the exact digits.
    void RoundSignificant(long keep) {
        if (keep >= static_cast<long>(digits.size())) return;
        // The rounding place lies left of the first digit's neighbour, so the value is less than
        // half a unit: 0.004 to one fraction digit has point -2, keep -1, and becomes zero.
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        // With keep 0 the first digit alone decides: 0.06 to one fraction digit empties the
        // digits, then the carry below inserts "1" and moves the point from -1 to 0, giving 0.1.
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            long i = keep - 1;
            // The carry runs left through nines. If it leaves the front, a new leading 1 shifts
            // the point: 9.96 to one fraction digit goes from "99" to "100" with point 2, trimmed
            // to "1", which is 10.
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        Trim();
    }

    // The digits before the point plus those wanted after it: 12.345 to two places keeps 2 + 2
    // digits. The sum is negative for very small values, which RoundSignificant handles.
    void RoundFraction(int fractionDigits) { RoundSignificant(static_cast<long>(point) + fractionDigits); }

    // Places outside the stored digits read as '0', on both sides. This supplies the trimmed zeros
    // of 1200 and, through negative indexes, the zeros after the point in 0.05.
    char DigitAt(long index) const {
        return index >= 0 && index < static_cast<long>(digits.size()) ? digits[index] : '0';
    }
};

// Reads to_chars' scientific output "d.ddde+XX" (sign already stripped) into a Decimal.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    const auto e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is stepped over, while a '-' is left for it
    // to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    // The input has one digit before its point and Decimal has none, hence the extra one:
    // "1.25e+02" becomes "125" with point 3.
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.front() == '0') {  // only for zero
        d.digits.erase(d.digits.begin());
        --d.point;
    }
    d.Trim();
    return d;
}

// Works in the argument's own type, so a float gets the fewest digits that identify it as a float:
// 0.1f gives "1", not the longer digits of its value as a double.
template <typename F>
Decimal ShortestDecimal(F v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    return FromScientific(std::string_view(buf, r.ptr - buf), std::signbit(v));
}

// Every digit of the binary value. A double is m x 2^e, whose decimal form has exactly -e digits after
// the point once m is odd, so asking for that many fixed digits is exact and no longer than needed.
Decimal ExactDecimal(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // Splits the IEEE 754 bits into an integer mantissa and a power of two. Subnormals, with field
    // 0, have a fixed exponent and no implicit leading bit; other values get that bit added.
    int exponent = field == 0 ? -1074 : field - 1075;
    if (field != 0) mantissa |= std::uint64_t{1} << 52;
    // Must come before the loop below, which would never end on a zero mantissa.
    if (mantissa == 0) return d;
    // Each halving of an even mantissa raises the exponent by one. For 0.75 this ends at 3 x 2^-2,
    // so two fraction digits are requested and "0.75" is exact.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    char buf[1500];  // 309 integer digits at most, 1074 fraction digits at most
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed,
                                 exponent < 0 ? -exponent : 0);
    bool seenPoint = false;
    // Becomes the count of integer digits when the '.' is met, then falls by one for each zero
    // before the first significant digit: 0.03125 ends as "3125" with point -1.
    int point = 0;
    for (const char* p = buf; p != r.ptr; ++p) {
        if (*p == '.') {
            seenPoint = true;
            point = static_cast<int>(d.digits.size());
            continue;
        }
        if (d.digits.empty() && *p == '0') {
            if (seenPoint) --point;  // a zero after the point but before the first digit
            continue;
        }
        d.digits += *p;
    }
    d.point = seenPoint ? point : static_cast<int>(d.digits.size());
    d.Trim();
    return d;
}

// The sign is passed apart from the magnitude so that the lowest signed 64-bit value fits too.
Decimal IntegerDecimal(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    d.digits.assign(buf, r.ptr);
    d.point = static_cast<int>(d.digits.size());
    d.Trim();
    return d;
}

// Zero shows no sign, also when a negative value rounds to it.
std::string Sign(const Decimal& d) {
    return d.negative && !d.IsZero() ? "-" : "";
}

std::string IntegerPart(const Decimal& d, bool group) {
    std::string out;
    // Values below one have no integer digits, and a single "0" stands in for them.
    const long n = d.point > 0 ? d.point : 0;
    if (n == 0) return "0";
    for (long i = 0; i < n; ++i) {
        out += d.DigitAt(i);
        const long left = n - 1 - i;
        // A comma follows a digit when the number of digits still to come is a multiple of three:
        // in 1234567 that is after the 1, with six left, and after the 4, with three left.
        if (group && left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string FixedText(Decimal d, int fraction, bool group) {
    // Rounding comes before the sign and the integer part, since it can change both: -0.004 with
    // two digits gives "0.00", and 9.996 gives "10.00".
    d.RoundFraction(fraction);
    std::string out = Sign(d) + IntegerPart(d, group);
    if (fraction > 0) {
        out += '.';
        for (int i = 0; i < fraction; ++i)
            out += d.DigitAt(static_cast<long>(d.point) + i);
    }
    return out;
}

std::string ExponentText(int exponent, char e, int minDigits, bool plusSign) {
    std::string out(1, e);
    if (exponent < 0)
        out += '-';
    else if (plusSign)
        out += '+';
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return out + digits;
}

// E format: one digit, `fraction` more, and a signed three-digit exponent.
std::string ScientificText(Decimal d, int fraction, char e) {
    // The exponent is read after this rounding, which may raise it: 9.99 with one fraction digit
    // becomes "1" with point 2 and prints as 1.0E+001.
    d.RoundSignificant(fraction + 1);
    std::string out = Sign(d);
    out += d.IsZero() ? '0' : d.digits[0];
    if (fraction > 0) {
        out += '.';
        for (int i = 1; i <= fraction; ++i)
            out += d.DigitAt(i);
    }
    return out + ExponentText(d.IsZero() ? 0 : d.point - 1, e, 3, true);
}

// G format and the plain text form: `precision` significant digits (0: as many as `d` has), exponent
// notation from 10^switchAt up and below 10^-4, no trailing zeros.
std::string GeneralText(Decimal d, int precision, int switchAt, char e) {
    if (precision > 0) d.RoundSignificant(precision);
    if (d.IsZero()) return "0";
    std::string out = Sign(d);
    const int exponent = d.point - 1;
    // Uses the exponent after rounding. With precision 3, 1234567 becomes 1.23E+06 because 6 is
    // not below 3; 0.0001 stays plain and 0.00001 turns into 1E-05.
    if (exponent >= switchAt || exponent < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        return out + ExponentText(exponent, e, 2, true);
    }
    out += IntegerPart(d, false);
    if (static_cast<long>(d.digits.size()) > d.point) {
        out += '.';
        // Starts at a negative index for values below 0.1, which writes the zeros between the
        // point and the first digit.
        for (long i = d.point; i < static_cast<long>(d.digits.size()); ++i)
            out += d.DigitAt(i);
    }
    return out;
}

struct Standard {
    char letter = 0;
    int precision = -1;  // -1: not given
};

// A standard specifier is one letter and up to a few digits; everything else is a custom pattern.
bool ParseStandard(std::string_view spec, Standard& out) {
    if (spec.empty() || !((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= 'a' && spec[0] <= 'z')))
        return false;
    // Leaves at most nine digits, which fit in a long. Longer text is not an error here but is
    // treated as a custom pattern.
    if (spec.size() > 10) return false;
    // One non-digit after the letter makes the whole text a custom pattern, while a lone unknown
    // letter counts as standard and is refused in NumberText.
    for (char c : spec.substr(1))
        if (c < '0' || c > '9') return false;
    out.letter = spec[0];
    if (spec.size() > 1) {
        long p = 0;
        std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
        if (p > kMaxPrecision)
            throw FormatError("precision too large in format specifier \"" + std::string(spec) + "\"");
        out.precision = static_cast<int>(p);
    }
    return true;
}

// Custom numeric pattern: '0' and '#' digit places, '.', ',' (grouping, or /1000 before the point),
// '%', literals in quotes or after '\', and up to three sections for positive;negative;zero.
std::string CustomText(const Decimal& value, std::string_view pattern) {
    std::string_view sections[3];
    int count = 0;
    {
        std::size_t start = 0;
        char quote = 0;
        for (std::size_t i = 0; i <= pattern.size(); ++i) {
            // The end of the pattern acts as one more ';' so that the last section is closed by
            // the same branch. Inside an open quote it is ignored, and the quote is then reported.
            const char c = i < pattern.size() ? pattern[i] : ';';
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\\') {
                ++i;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == ';' || i == pattern.size()) {
                // Sections after the third are dropped.
                if (count < 3) sections[count++] = pattern.substr(start, i - start);
                start = i + 1;
            }
        }
        if (quote) throw FormatError("unterminated quote in format \"" + std::string(pattern) + "\"");
    }

    std::string_view section = sections[0];
    bool writeMinus = value.negative;
    // A negative section supplies its own sign, so "0;(0)" shows -5 as (5). If that section is
    // empty, the first one is used and the minus is written.
    if (value.negative && count >= 2 && !sections[1].empty()) {
        section = sections[1];
        writeMinus = false;
    } else if (value.IsZero() && count >= 3 && !sections[2].empty()) {
        section = sections[2];
    }

    // First pass: the shape of the pattern.
    int intPlaces = 0, minInt = 0, fracPlaces = 0, minFrac = 0, percent = 0, scale = 0;
    bool seenPoint = false, group = false, seenZeroInt = false;
    int pendingCommas = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            const auto end = section.find(c, i + 1);
            i = end == std::string_view::npos ? section.size() : end;
        } else if (c == '0' || c == '#') {
            // Commas between two integer places mean grouping, as in "#,##0". Commas still pending
            // at the point or at the end divide by 1000 each, so "0," shows 12345 as 12.
            if (pendingCommas > 0 && !seenPoint && intPlaces > 0) group = true;
            pendingCommas = 0;
            if (seenPoint) {
                ++fracPlaces;
                // Records the position of the last '0', so a '#' before it is forced to show a
                // digit as well: "0.#0" requires two.
                if (c == '0') minFrac = fracPlaces;
            } else {
                ++intPlaces;
                if (c == '0') seenZeroInt = true;
                // From the first '0' on, each integer place counts as required, including later
                // '#' places.
                if (seenZeroInt) ++minInt;
            }
        } else if (c == ',') {
            if (!seenPoint) ++pendingCommas;
        } else if (c == '.') {
            if (!seenPoint) {
                scale += pendingCommas;
                pendingCommas = 0;
                seenPoint = true;
            }
        } else if (c == '%') {
            ++percent;
        }
    }
    if (!seenPoint) scale += pendingCommas;

    Decimal d = value;
    // Moving the point multiplies without loss: 0.25 with one '%' goes from point 0 to 2 and reads
    // as 25. Zero must keep point 0, or the loop below would write extra zeros for it.
    if (!d.IsZero()) d.point += 2 * percent - 3 * scale;
    // Follows the scaling, so that the rounding falls on the last place shown.
    d.RoundFraction(fracPlaces);

    std::string intDigits;
    // Adds nothing for values below one, so "#.0" shows 0.5 as ".5"; only required places bring in
    // leading zeros.
    for (long i = 0; i < d.point; ++i)
        intDigits += d.DigitAt(i);
    if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
    std::string fracDigits;
    for (int i = 0; i < fracPlaces; ++i)
        fracDigits += d.DigitAt(static_cast<long>(d.point) + i);
    // Drops trailing zeros from optional places only: "0.0##" shows 1.5 as 1.5 and 1 as 1.0.
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();

    // Second pass: digits into their places, literals where they stand.
    std::string out = writeMinus && !d.IsZero() ? "-" : "";
    int intSeen = 0, fracSeen = 0;
    std::size_t next = 0;  // next integer digit to write
    seenPoint = false;
    // Writes integer digits up to the given position and remembers where it stopped, so digits and
    // literals can alternate. Grouping counts from the full digit string, whichever place wrote
    // the digit.
    auto emitInt = [&](std::size_t upTo) {
        for (; next < upTo; ++next) {
            out += intDigits[next];
            const std::size_t left = intDigits.size() - 1 - next;
            if (group && left > 0 && left % 3 == 0) out += ',';
        }
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\\') {
            if (i + 1 < section.size()) out += section[++i];
        } else if (c == '\'' || c == '"') {
            const auto end = section.find(c, i + 1);
            out += section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1);
            i = end == std::string_view::npos ? section.size() : end;
        } else if (c == '0' || c == '#') {
            if (!seenPoint) {
                ++intSeen;
                // The first place takes every digit the pattern has no room for.
                const long room = intPlaces - intSeen;
                // Each place leaves enough digits for the places to its right. With "00-00" and
                // 12345 the first place stops at 2 and writes "12", the next writes "3", and the
                // last two follow the dash: 123-45.
                const long upTo = static_cast<long>(intDigits.size()) - room;
                if (upTo > 0) emitInt(static_cast<std::size_t>(upTo));
            } else {
                if (fracSeen < static_cast<int>(fracDigits.size())) out += fracDigits[fracSeen];
                ++fracSeen;
            }
        } else if (c == '.') {
            if (!seenPoint) {
                // Writes integer digits that had no place of their own, so ".0" shows 12.5 in
                // full.
                emitInt(intDigits.size());
                seenPoint = true;
                // The point vanishes with its digits: "0.##" shows 3 as "3".
                if (!fracDigits.empty()) out += '.';
            }
        } else if (c == ',') {
            // grouping or scaling, already applied
        } else if (c == '%') {
            out += '%';
        } else {
            out += c;
        }
    }
    emitInt(intDigits.size());
    return out;
}

std::string HexText(std::uint64_t bits, int precision, bool upper) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    std::string out;
    // The body runs once even for zero, which gives "0". An absent precision is -1 and so adds no
    // padding.
    do {
        out.insert(out.begin(), (upper ? kUpper : kLower)[bits & 0xf]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < precision) out.insert(0, precision - out.size(), '0');
    return out;
}

// `bits` is used by X alone, and `shortestSwitch` only by G and R on non-integers. Callers pass
// zero where a value does not apply.
std::string NumberText(const Decimal& d, std::string_view spec, bool isInteger, std::uint64_t bits,
                       int shortestSwitch) {
    Standard s;
    if (!ParseStandard(spec, s)) return CustomText(d, spec);
    // Clearing this bit turns an ASCII lower-case letter into upper case; ParseStandard has
    // already made sure that it is a letter.
    const char upper = static_cast<char>(s.letter & ~0x20);
    switch (upper) {
        case 'F':
            return FixedText(d, s.precision < 0 ? 2 : s.precision, false);
        case 'N':
            return FixedText(d, s.precision < 0 ? 2 : s.precision, true);
        case 'P': {
            Decimal p = d;
            // Two places to the right make the percentage: 0.256 has point 0, becomes 25.6 and
            // prints as "25.60 %".
            if (!p.IsZero()) p.point += 2;
            return FixedText(p, s.precision < 0 ? 2 : s.precision, true) + " %";
        }
        case 'C': {
            Decimal c = d;
            c.negative = false;
            std::string text = "\xC2\xA4" + FixedText(c, s.precision < 0 ? 2 : s.precision, true);
            // Parentheses mark a negative amount, and whether they are needed is decided on the
            // rounded value, so -0.001 is shown without them. The text itself is built from the
            // magnitude.
            Decimal rounded = d;
            rounded.RoundFraction(s.precision < 0 ? 2 : s.precision);
            return Sign(rounded).empty() ? text : "(" + text + ")";
        }
        case 'E':
            return ScientificText(d, s.precision < 0 ? 6 : s.precision, s.letter == 'e' ? 'e' : 'E');
        case 'G':
            return GeneralText(d, s.precision < 0 ? 0 : s.precision,
                               s.precision > 0 ? s.precision : (isInteger ? 1000 : shortestSwitch),
                               s.letter == 'g' ? 'e' : 'E');
        case 'R':
            return GeneralText(d, 0, isInteger ? 1000 : shortestSwitch, 'E');
        case 'D': {
            if (!isInteger)
                throw FormatError("format specifier \"" + std::string(spec) + "\" needs an integer");
            std::string digits = d.IsZero() ? "0" : IntegerPart(d, false);
            // Zeros are put in before the sign is added, so they do not count it: -5 with D3 is
            // "-005".
            if (static_cast<int>(digits.size()) < s.precision)
                digits.insert(0, s.precision - digits.size(), '0');
            return Sign(d) + digits;
        }
        case 'X':
            if (!isInteger)
                throw FormatError("format specifier \"" + std::string(spec) + "\" needs an integer");
            return HexText(bits, s.precision, s.letter == 'X');
        default:
            throw FormatError("unknown format specifier \"" + std::string(spec) + "\"");
    }
}

template <typename F>
std::string FloatText(F v, std::string_view spec, bool plain) {
    // Non-finite values leave here whatever the specifier, since the Decimal builders expect real
    // digits.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    const int shortestSwitch = std::is_same_v<F, float> ? 7 : 15;
    if (plain) return GeneralText(ShortestDecimal(v), 0, shortestSwitch, 'E');
    Standard s;
    // Round-trip and default general forms want the shortest digits, every other form the exact value.
    if (ParseStandard(spec, s) &&
        ((s.letter & ~0x20) == 'R' || ((s.letter & ~0x20) == 'G' && s.precision <= 0)))
        return NumberText(ShortestDecimal(v), spec, false, 0, shortestSwitch);
    // The exact value decides the rounding: the double nearest 2.675 lies slightly below it, so F2
    // gives 2.67. Widening a float to double loses nothing.
    return NumberText(ExactDecimal(static_cast<double>(v)), spec, false, 0, shortestSwitch);
}

// Counts UTF-8 characters by leaving out continuation bytes, so the two-byte currency sign takes
// one column when Format pads.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string FormatArg::ToString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return FloatText(v, {}, true);
            } else {
                return std::string(v);
            }
        },
        m_value);
}

std::string FormatArg::ToString(std::string_view spec) const {
    if (spec.empty()) return ToString();
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>) {
                // Negating in unsigned arithmetic is well defined even for the lowest signed
                // value, whose magnitude has no signed 64-bit form.
                const std::uint64_t magnitude =
                    v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                // The cast keeps the two's complement pattern for X, so -1 prints as sixteen F
                // digits.
                return NumberText(IntegerDecimal(magnitude, v < 0), spec, true, static_cast<std::uint64_t>(v),
                                  0);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return NumberText(IntegerDecimal(v, false), spec, true, v, 0);
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return FloatText(v, spec, false);
            } else {
                // Text, booleans and empty arguments ignore the specifier.
                return ToString();
            }
        },
        m_value);
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    const auto bad = [&](const char* why) {
        return FormatError(std::string(why) + " in format \"" + std::string(format) + "\"");
    };
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw bad("unmatched '}'");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:specifier]}
        ++i;
        long index = 0;
        // The index must follow the brace directly; spaces are accepted only after it and around
        // the alignment.
        if (i >= n || format[i] < '0' || format[i] > '9') throw bad("format item without index");
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + (format[i++] - '0');
            if (index >= kMaxIndex) throw bad("format index too large");
        }
        while (i < n && format[i] == ' ')
            ++i;
        long alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ')
                ++i;
            bool left = false;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9') throw bad("format alignment is not a number");
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                alignment = alignment * 10 + (format[i++] - '0');
                if (alignment >= kMaxAlignment) throw bad("format alignment too large");
            }
            if (left) alignment = -alignment;
            while (i < n && format[i] == ' ')
                ++i;
        }
        std::string spec;
        if (i < n && format[i] == ':') {
            ++i;
            for (;;) {
                if (i >= n) throw bad("unterminated format item");
                if (format[i] == '}') {
                    // A doubled brace is taken as a literal first, so in "{0:D}}}" the specifier
                    // is "D}" and only the third brace closes the item.
                    if (i + 1 < n && format[i + 1] == '}') {
                        spec += '}';
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (format[i] == '{') {
                    if (i + 1 < n && format[i + 1] == '{') {
                        spec += '{';
                        i += 2;
                        continue;
                    }
                    throw bad("'{' inside a format specifier");
                }
                spec += format[i++];
            }
        }
        if (i >= n || format[i] != '}') throw bad("unterminated format item");
        ++i;
        if (index >= static_cast<long>(args.size()))
            throw FormatError("format item {" + std::to_string(index) + "} has no argument (" +
                              std::to_string(args.size()) + " given) in format \"" + std::string(format) +
                              "\"");
        std::string text = args[index].ToString(spec);
        // The sign only selects the side: 42 with alignment 5 gets three spaces before it, with -5
        // three after it. Longer text is not cut.
        const std::size_t width = static_cast<std::size_t>(std::labs(alignment));
        const std::size_t length = CodePoints(text);
        if (length < width) {
            if (alignment > 0)
                text.insert(0, width - length, ' ');
            else
                text.append(width - length, ' ');
        }
        // Argument text goes straight to the output and is not scanned again, so braces in it stay
        // as they are.
        out += text;
    }
    return out;
}

}  // namespace Vorlin
