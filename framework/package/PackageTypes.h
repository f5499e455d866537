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

/// Declares Vorlin.Package.PackageNotify (its events, Progress and operations), PackageExtractor
/// (ExtractPackage, ExtractFile) and PackageUpdater (UpdatePackage, kTempExtension). A script's call of a
/// stepwise routine starts it on Vorlin.RoutineRunner; its callback reports the end.
void RegisterPackageUpdateTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin::Package
