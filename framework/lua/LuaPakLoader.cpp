/*
 * Reads script files from the packages, turning an absent result into the empty bytes LuaLoader
 * expects.
 */
#include "framework/lua/LuaPakLoader.h"

#include "framework/package/PackageLoader.h"

namespace Vorlin {

LuaLoader::Bytes LuaPakLoader::ReadFile(const std::string& filePath) {
    auto bytes = Package::PackageLoader::ReadAllBytes(filePath);
    return bytes ? std::move(*bytes) : Bytes{};
}

}  // namespace Vorlin
