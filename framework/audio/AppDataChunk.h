// Reads the scripts' local data file "appData.bin" as data: a Lua text chunk that returns a table, run in
// a sandbox so that a damaged or hostile file can neither reach the client nor stall it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vorlin::Audio {

/// One member of the returned table.
struct AppDataFlag {
    bool present = false;    ///< the key is in the table (a nil value counts as absent)
    bool isBoolean = false;  ///< its value is a boolean
    bool value = false;
};

/// The two switches the audio service reads.
struct AppDataFlags {
    AppDataFlag music;
    AppDataFlag sound;
};

class AppDataChunk {
public:
    /// Bounds of one run. A real file is a few kilobytes of table constructor.
    struct Limits {
        size_t maxBytes = 4u << 20;             ///< size of the file
        size_t maxMemory = 32u << 20;           ///< bytes the chunk may allocate
        uint64_t maxInstructions = 10'000'000;  ///< virtual machine instructions
        /// Wall-clock seconds of the run: a few instructions can each copy megabytes (a string grown by
        /// concatenation), which neither bound above catches.
        double maxSeconds = 1;
    };

    /// Compiles `text` as a text chunk (binary chunks are refused) named "chunk" on a private interpreter
    /// with no libraries, gives it an empty environment (no globals, nothing of the client), runs it within
    /// `limits` and reads "music" and "sound" of the table it returns (raw reads: no metamethods run).
    /// False with `error` set when the text is too large, does not compile, raises, runs out of
    /// instructions, memory or time, or returns something other than a table.
    static bool Read(std::string_view text, AppDataFlags& out, std::string& error);
    static bool Read(std::string_view text, AppDataFlags& out, std::string& error, const Limits& limits);
};

}  // namespace Vorlin::Audio
