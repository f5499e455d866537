// Script loaders: turn a dotted module name into a file path and read it under each search path in turn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vorlin {

/// Base of the client's script loaders. A loader is kept by std::shared_ptr (the environment's module
/// search holds it). Search paths are tried in the order added; the reader of the concrete loader decides
/// where bytes come from (loose files or the packages).
class LuaLoader {
public:
    /// File contents; empty means "not found" (an empty file counts as absent).
    using Bytes = std::vector<std::uint8_t>;

    virtual ~LuaLoader() = default;

    /// Appends a search path ("Scripts", "Scripts/Shared"); "" searches the bare file path.
    void AddSearchPath(const std::string& path);

    /// The module loader: `filePath` comes in as a module name ("ui.panel.Main"), is tried as
    /// "ui/panel/Main.lua" under each search path, and on success goes out as the path that was read
    /// ("Scripts/ui/panel/Main.lua"). Empty when no search path has it.
    Bytes SearchScript(std::string& filePath);
    /// Tries `filePath` as it is (no extension added, dots kept) under each search path; on success
    /// `filePath` becomes the joined path that was read, otherwise it is left alone.
    Bytes SearchFile(std::string& filePath);
    /// The bytes of one file, or empty when it is not there. Errors reading a file that is there throw.
    virtual Bytes ReadFile(const std::string& filePath) = 0;

    /// The search paths joined the way the platform joins paths: a "/" between them unless `searchPath`
    /// already ends with one; a rooted `filePath` stands alone; an empty `searchPath` gives `filePath`.
    static std::string JoinPath(const std::string& searchPath, const std::string& filePath);

    /// The loader as the environment's module-loader callback (its SearchScript), keeping it alive.
    static std::optional<std::string> LoadModule(LuaLoader& loader, std::string& path);

    const std::vector<std::string>& SearchPaths() const { return searchPathList; }

protected:
    std::vector<std::string> searchPathList;
};

}  // namespace Vorlin
