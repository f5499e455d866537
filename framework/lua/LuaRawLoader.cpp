/*
 * Reads script files through VFS, giving empty bytes for an empty or missing path.
 */
#include "framework/lua/LuaRawLoader.h"

#include "framework/io/VFS.h"

namespace Vorlin {

LuaLoader::Bytes LuaRawLoader::ReadFile(const std::string& filePath) {
    if (filePath.empty() || !VFS::ExistsFile(filePath)) return {};
    return VFS::ReadAllBytes(filePath);
}

}  // namespace Vorlin
