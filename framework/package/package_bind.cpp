// Script view of the package configuration and the package reader.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageManifest.h"
#include "framework/package/PackageTypes.h"

namespace Vorlin::Package {

namespace {

// Scripts hold byte arrays as Lua strings.
std::optional<std::string> BytesAsString(std::optional<std::vector<std::uint8_t>> bytes) {
    // No value stays no value, while an empty vector becomes an empty string, so a script can tell
    // the two apart. Building from the range keeps zero bytes inside the data.
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

// Members bound by address are registered without a name, while lambdas are given one explicitly.
// A lambda stands in where an overload has to be picked or a result converted.
void RegisterPackageTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using PC = PackageConfig;

    // These strings are the names scripts use; the values are what the two-argument ReadAllText
    // takes.
    Enum<TextEncoding>(reg, "Vorlin.Package.TextEncoding")
        .Value("UTF8", TextEncoding::UTF8)
        .Value("UTF16LE", TextEncoding::UTF16LE)
        .Value("UTF16BE", TextEncoding::UTF16BE)
        .Value("UTF32LE", TextEncoding::UTF32LE)
        .Value("UTF32BE", TextEncoding::UTF32BE);

    Static(reg, "Vorlin.Package.PackageConfig")
        .StaticProperty<&PC::PersistentDataPath>()
        .StaticProperty<&PC::PackagePath>()
        .StaticProperty<&PC::PackageLock>()
        .StaticProperty<&PC::PackageManifest>()
        .StaticProperty<&PC::Version>()
        .StaticProperty<&PC::AppStore>()
        .StaticProperty<&PC::ApiUrl>()
        .StaticProperty<&PC::UpdateUrl>()
        .StaticProperty<&PC::DownloadRetryCount>()
        .StaticProperty<&PC::EnablePackageMode>()
        .StaticProperty<&PC::HashSalt>()
        .StaticProperty<&PC::SearchPathList>()
        .StaticMethod<&PC::HashPath>()
        .StaticMethod<&PC::PackagePassword>()
        .StaticMethod<&PC::FileHash>();

    // The lambda returns nothing, so a script gets no result from this call.
    Static(reg, "Vorlin.Package.PackageConfigBuilder")
        .StaticMethod<[](bool preview) { PackageConfigBuilder::SetUpdateUrl(preview); }>("SetUpdateUrl");

    // Scripts may assign the two version fields, but ReadOnlyField keeps them from putting another
    // table in place of PackageHash.
    Class<PackageManifest>(reg, "Vorlin.Package.PackageManifest")
        .Field<&PackageManifest::AppVersion>()
        .Field<&PackageManifest::Version>()
        .ReadOnlyField<&PackageManifest::PackageHash>();  // a table, name -> hash

    // ReadAllText and Reset are each registered twice under one name, told apart by their
    // arguments: Reset() takes none, Reset("ui") takes a package name. ReadAllBytes goes through
    // BytesAsString so that scripts receive a Lua string.
    Static(reg, "Vorlin.Package.PackageLoader")
        .StaticProperty<&PackageLoader::PackageManifest>()
        .StaticMethod<[](std::string_view p) { return BytesAsString(PackageLoader::ReadAllBytes(p)); }>(
            "ReadAllBytes")
        .StaticMethod<[](std::string_view p) { return PackageLoader::ReadAllText(p); }>("ReadAllText")
        .StaticMethod<[](std::string_view p, TextEncoding e) { return PackageLoader::ReadAllText(p, e); }>(
            "ReadAllText")
        .StaticMethod<&PackageLoader::ReadAllLines>()
        .StaticMethod<&PackageLoader::HasFile>()
        .StaticMethod<&PackageLoader::ResolvePackage>()
        .StaticMethod<[] { PackageLoader::Reset(); }>("Reset")
        .StaticMethod<[](std::string_view name) { PackageLoader::Reset(name); }>("Reset");

    // Brings in the notices, extractor and updater, so a caller of this function needs no second
    // call for them.
    RegisterPackageUpdateTypes(reg);
}

}  // namespace Vorlin::Package
