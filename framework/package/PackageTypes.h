// Script registration of the package configuration, the package reader and the manifest.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin::Package {

/// Declares Vorlin.Package.PackageConfig (every member but PreBuildCommand), PackageConfigBuilder
/// (SetUpdateUrl), PackageLoader, PackageManifest and TextEncoding. Byte arrays reach the scripts as Lua
/// strings; a manifest's PackageHash as a table of name -> hash.
void RegisterPackageTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin::Package
