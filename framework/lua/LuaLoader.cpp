/*
 * Finds script files by trying a name under each search path until ReadFile returns bytes.
 * LoadModule calls SearchScript, which maps the module name to a file name and leaves the search
 * to SearchFile.
 */
#include "framework/lua/LuaLoader.h"

#include <algorithm>

namespace Vorlin {

void LuaLoader::AddSearchPath(const std::string& path) {
    searchPathList.push_back(path);
}

LuaLoader::Bytes LuaLoader::SearchScript(std::string& filePath) {
    // Works on a copy, so a failed search leaves the caller's module name unchanged.
    std::string path = filePath;
    std::replace(path.begin(), path.end(), '.', '/');
    path += ".lua";
    Bytes bytes = SearchFile(path);
    if (!bytes.empty()) filePath = std::move(path);
    return bytes;
}

LuaLoader::Bytes LuaLoader::SearchFile(std::string& filePath) {
    for (const std::string& searchPath : searchPathList) {
        // "Scripts" and "ui/Main.lua" give "Scripts/ui/Main.lua". The first non-empty read wins,
        // so earlier paths shadow later ones.
        std::string joined = JoinPath(searchPath, filePath);
        Bytes bytes = ReadFile(joined);
        if (!bytes.empty()) {
            filePath = std::move(joined);
            return bytes;
        }
    }
    return {};
}

std::string LuaLoader::JoinPath(const std::string& searchPath, const std::string& filePath) {
    if (searchPath.empty() || (!filePath.empty() && filePath.front() == '/')) return filePath;
    if (filePath.empty()) return searchPath;
    if (searchPath.back() == '/') return searchPath + filePath;
    return searchPath + "/" + filePath;
}

std::optional<std::string> LuaLoader::LoadModule(LuaLoader& loader, std::string& path) {
    Bytes bytes = loader.SearchScript(path);
    // Empty bytes become nullopt, which keeps "not found" distinct from a module's text.
    if (bytes.empty()) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace Vorlin
