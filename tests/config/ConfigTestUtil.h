// Shared helpers of the configuration suites: hand-made files, random tables and a bit-exact comparison.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/tables/TableSchema.h"

namespace cfgtest {

/// A file whose body is `w`'s bytes, with a valid header.
inline std::vector<std::uint8_t> FileOf(const table::FileWriter& w) {
    return w.Finish();
}

/// A file with one row of the table at `position`, whose entries `fill` writes.
template <class Fill>
std::vector<std::uint8_t> OneRow(std::uint16_t position, Fill&& fill) {
    table::FileWriter w;
    w.BeginRow(position);
    fill(w);
    w.EndRow();
    return w.Finish();
}

inline std::uint16_t Pos(table::TableId id) {
    return table::GetTableInfo(id).position;
}

/// The first difference between two containers, compared field by field with floats bit for bit; "" if none.
inline std::string Difference(const table::Config& a, const table::Config& b) {
    for (const table::TableInfo& t : table::Tables()) {
        const std::size_t n = a.RowCount(t.id);
        if (n != b.RowCount(t.id)) {
            return std::string(t.name) + ": " + std::to_string(n) + " rows against " +
                   std::to_string(b.RowCount(t.id));
        }
        for (std::size_t r = 0; r < n; ++r) {
            const void* ra = a.RowAt(t.id, r);
            const void* rb = b.RowAt(t.id, r);
            for (const table::FieldInfo& f : t.fields) {
                const std::string where = std::string(t.name) + " row " + std::to_string(r) + " " + f.name;
                const std::size_t count = table::ValueCount(ra, f);
                if (count != table::ValueCount(rb, f)) return where + ": length differs";
                for (std::size_t i = 0; i < count; ++i) {
                    const table::FieldValue va = table::GetValue(ra, f, i);
                    const table::FieldValue vb = table::GetValue(rb, f, i);
                    if (f.kind == table::ValueKind::Float) {
                        const float fa = std::get<float>(va), fb = std::get<float>(vb);
                        if (std::memcmp(&fa, &fb, sizeof fa) != 0) return where + ": float bits differ";
                    } else if (va != vb) {
                        return where + ": value differs";
                    }
                }
            }
        }
    }
    return "";
}

/// Random strings: ASCII, multi-byte UTF-8, or empty.
inline std::string RandomText(std::mt19937& rng) {
    static const char* kPieces[] = {"a", "Z", "0", " ", "_", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                    "\""};
    std::string s;
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i)
        s += kPieces[rng() % std::size(kPieces)];
    return s;
}

/// A random value of the field's kind. With `finiteFloats`, floats are finite (JSON cannot carry the others);
/// otherwise any bit pattern, NaNs and negative zero included.
inline table::FieldValue RandomValue(std::mt19937& rng, const table::FieldInfo& f, bool finiteFloats) {
    switch (f.kind) {
        case table::ValueKind::Int32:
        case table::ValueKind::Enum:
            return static_cast<std::int32_t>(rng());
        case table::ValueKind::Int64:
            return static_cast<std::int64_t>((static_cast<std::uint64_t>(rng()) << 32) | rng());
        case table::ValueKind::Float: {
            float v;
            do {
                const std::uint32_t bits = rng();
                std::memcpy(&v, &bits, sizeof v);
            } while (finiteFloats && !std::isfinite(v));
            return v;
        }
        case table::ValueKind::String:
            return RandomText(rng);
        case table::ValueKind::Bool:
            return rng() % 2 == 0;
        case table::ValueKind::Row:
            break;
    }
    return 0;
}

/// Fills a container with `rowsPerTable` random rows in every table (distinct keys, lists of 0 to 5 values,
/// some fields left at their defaults).
inline void FillRandom(table::Config& config, std::mt19937& rng, int rowsPerTable, bool finiteFloats) {
    for (const table::TableInfo& t : table::Tables()) {
        for (int r = 0; r < rowsPerTable; ++r) {
            void* row = config.AppendRow(t.id);
            for (const table::FieldInfo& f : t.fields) {
                if (t.keyName != nullptr && f.index == 0) {
                    table::PutValue(row, f, static_cast<std::int32_t>(r * 7 - 3));
                    continue;
                }
                if (rng() % 4 == 0) continue;
                const int n = f.isList ? static_cast<int>(rng() % 6) : 1;
                for (int i = 0; i < n; ++i)
                    table::PutValue(row, f, RandomValue(rng, f, finiteFloats));
            }
        }
    }
    config.BuildMaps();
}

}  // namespace cfgtest
