// The script loader over loose files (development builds, package mode off).
#pragma once

#include "framework/lua/LuaLoader.h"

namespace Vorlin {

/// Reads files from the file system; search paths are folders (relative to the current folder or rooted).
class LuaRawLoader : public LuaLoader {
public:
    /// All bytes of an existing regular file, else empty. A file that exists but cannot be read throws
    /// std::filesystem::filesystem_error, which reaches the module search as an error of the loader.
    Bytes ReadFile(const std::string& filePath) override;
};

}  // namespace Vorlin
