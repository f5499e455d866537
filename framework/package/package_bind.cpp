// Script view of the package configuration and the package reader.
#include <map>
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

namespace engine::script::detail {

// A manifest's package hashes go to the scripts as a plain table, name -> hash.
template <>
struct PushT<std::map<std::string, std::string>> {
    static void Do(lua_State* L, const std::map<std::string, std::string>& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [name, hash] : m) {
            lua_pushlstring(L, name.data(), name.size());
            lua_pushlstring(L, hash.data(), hash.size());
            lua_rawset(L, -3);
        }
    }
};

}  // namespace engine::script::detail

namespace Vorlin::Package {

namespace {

// Scripts hold byte arrays as Lua strings.
std::optional<std::string> BytesAsString(std::optional<std::vector<std::uint8_t>> bytes) {
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

void RegisterPackageTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using PC = PackageConfig;

    Enum<TextEncoding>(reg, "Vorlin.Package.TextEncoding")
        .Value("UTF8", TextEncoding::UTF8)
        .Value("UTF16LE", TextEncoding::UTF16LE)
        .Value("UTF16BE", TextEncoding::UTF16BE)
        .Value("UTF32LE", TextEncoding::UTF32LE)
        .Value("UTF32BE", TextEncoding::UTF32BE);

    Static(reg, "Vorlin.Package.PackageConfig")
        .StaticProperty<[] { return PC::PersistentDataPath(); }>("PersistentDataPath")
        .StaticProperty<[] { return std::string(PC::PackagePath); }>("PackagePath")
        .StaticProperty<[] { return std::string(PC::PackageLock); }>("PackageLock")
        .StaticProperty<[] { return std::string(PC::PackageManifest); }>("PackageManifest")
        .StaticProperty<[] { return PC::Version; }, [](const std::string& v) { PC::Version = v; }>("Version")
        .StaticProperty<[] { return PC::AppStore; }, [](const std::string& v) { PC::AppStore = v; }>(
            "AppStore")
        .StaticProperty<[] { return PC::ApiUrl; }, [](const std::string& v) { PC::ApiUrl = v; }>("ApiUrl")
        .StaticProperty<[] { return PC::UpdateUrl; },
                        [](const std::vector<std::string>& v) { PC::UpdateUrl = v; }>("UpdateUrl")
        .StaticProperty<[] { return PC::DownloadRetryCount; }, [](int v) { PC::DownloadRetryCount = v; }>(
            "DownloadRetryCount")
        .StaticProperty<[] { return PC::EnablePackageMode; }, [](bool v) { PC::EnablePackageMode = v; }>(
            "EnablePackageMode")
        .StaticProperty<[] { return PC::HashSalt; }, [](const std::string& v) { PC::HashSalt = v; }>(
            "HashSalt")
        .StaticProperty<[] { return PC::SearchPathList; },
                        [](const std::vector<std::string>& v) { PC::SearchPathList = v; }>("SearchPathList")
        .StaticMethod<[](const std::string& path, bool split) { return PC::HashPath(path, split); }>(
            "HashPath")
        .StaticMethod<[](const std::string& path) { return PC::PackagePassword(path); }>("PackagePassword")
        .StaticMethod<[](const std::string& file) { return PC::FileHash(file); }>("FileHash");

    Static(reg, "Vorlin.Package.PackageConfigBuilder")
        .StaticMethod<[](bool preview) { PackageConfigBuilder::SetUpdateUrl(preview); }>("SetUpdateUrl");

    Class<PackageManifest>(reg, "Vorlin.Package.PackageManifest")
        .Field<&PackageManifest::AppVersion>("AppVersion")
        .Field<&PackageManifest::Version>("Version")
        .Property<[](const PackageManifest& m) { return m.PackageHash; }>("PackageHash");

    Static(reg, "Vorlin.Package.PackageLoader")
        .StaticProperty<[] { return PackageLoader::PackageManifest; },
                        [](std::shared_ptr<PackageManifest> m) {
                            PackageLoader::PackageManifest = std::move(m);
                        }>("PackageManifest")
        .StaticMethod<[](const std::string& p) { return BytesAsString(PackageLoader::ReadAllBytes(p)); }>(
            "ReadAllBytes")
        .StaticMethod<[](const std::string& p) { return PackageLoader::ReadAllText(p); }>("ReadAllText")
        .StaticMethod<[](const std::string& p, TextEncoding e) { return PackageLoader::ReadAllText(p, e); }>(
            "ReadAllText")
        .StaticMethod<[](const std::string& p) { return PackageLoader::ReadAllLines(p); }>("ReadAllLines")
        .StaticMethod<[](const std::string& p) { return PackageLoader::HasFile(p); }>("HasFile")
        .StaticMethod<[](const std::string& p) { return PackageLoader::ResolvePackage(p); }>("ResolvePackage")
        .StaticMethod<[] { PackageLoader::Reset(); }>("Reset")
        .StaticMethod<[](const std::string& name) { PackageLoader::Reset(name); }>("Reset");

    RegisterPackageUpdateTypes(reg);
}

}  // namespace Vorlin::Package
