// The script loader over the packages: search paths are logical folders inside them ("Scripts").
#pragma once

#include "framework/lua/LuaLoader.h"

namespace Vorlin {

class LuaPakLoader : public LuaLoader {
public:
    /// The logical file from the packages (Package::PackageLoader::ReadAllBytes), empty when they do not
    /// hold it. A damaged package throws Package::PackageError.
    Bytes ReadFile(const std::string& filePath) override;
};

}  // namespace Vorlin
