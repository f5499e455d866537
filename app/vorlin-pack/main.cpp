// vorlin-pack: builds, lists and reads the client's package stores with the client's own package code.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "framework/io/Hash.h"
#include "framework/io/Util.h"
#include "framework/io/VFS.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageCipher.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageManifest.h"
#include "framework/package/PackageWriter.h"
#include "framework/package/ZipArchive.h"

namespace fs = std::filesystem;
using namespace Vorlin;
using namespace Vorlin::Package;

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  vorlin-pack build SRC_DIR OUT_DIR --app-version A [--version V] [--settings FILE]\n"
    "      packs every file under SRC_DIR (named by its path relative to SRC_DIR) into\n"
    "      OUT_DIR/Packages, OUT_DIR/Packages.manifest and OUT_DIR/Packages.manifest.hash;\n"
    "      V defaults to A + \".1\"\n"
    "  vorlin-pack list STORE_DIR [--app-version A] [--settings FILE]\n"
    "      each package file, its MD5, whether the manifest agrees, its entry count;\n"
    "      exit status 1 when anything disagrees\n"
    "  vorlin-pack cat STORE_DIR LOGICAL_PATH [--app-version A] [--settings FILE]\n"
    "      the logical file's bytes on standard output; exit status 1 when absent or refused\n"
    "The salt prefix comes from the build settings: FILE, else BuildSettings.json in OUT_DIR or\n"
    "STORE_DIR. The app version of list and cat defaults to the store manifest's AppVersion.\n";

struct Options {
    std::vector<std::string> positional;
    std::optional<std::string> appVersion;
    std::optional<std::string> version;
    std::optional<std::string> settings;
};

[[noreturn]] void Fail(const std::string& message, int status = 1) {
    std::cerr << "vorlin-pack: " << message << "\n";
    std::exit(status);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc) Fail(arg + " needs a value", 2);
            slot = argv[++i];
        };
        if (arg == "--app-version")
            value(o.appVersion);
        else if (arg == "--version")
            value(o.version);
        else if (arg == "--settings")
            value(o.settings);
        else if (arg.rfind("--", 0) == 0)
            Fail("unknown option " + arg + "\n" + kUsage, 2);
        else
            o.positional.push_back(arg);
    }
    return o;
}

void CheckVersion(const std::string& what, const std::string& version) {
    try {
        Util::VersionCompare(version, version);
    } catch (const std::exception&) {
        Fail(what + " \"" + version + "\" is not a version of 2 to 4 numeric parts", 2);
    }
}

// Applies the build settings and the salt of `appVersion`, as the client would at start-up.
void ApplySettings(const std::string& settingsFile, const std::string& appVersion) {
    std::string error;
    const auto settings = BuildSettings::Load(settingsFile, &error);
    if (!settings.Loaded()) Fail("no build settings: " + error + " (give --settings FILE)");
    const auto prefix = settings.GetOr(BuildSettings::kHashSaltPrefix, "");
    if (prefix.size() != BuildSettings::kHashSaltPrefixLength)
        Fail(settingsFile + ": \"" + BuildSettings::kHashSaltPrefix + "\" must be " +
             std::to_string(BuildSettings::kHashSaltPrefixLength) + " characters");
    BuildSettings::SetPath(settingsFile);
    PackageConfigBuilder::RefreshHashSalt();  // first use applies the settings file
    engine::Application::SetVersion(appVersion);
    PackageConfigBuilder::RefreshHashSalt();
}

std::string SettingsFor(const Options& o, const std::string& folder) {
    return o.settings ? *o.settings : folder + "/" + BuildSettings::kFileName;
}

std::optional<PackageManifest> LoadManifest(const std::string& store, bool required) {
    const std::string path = store + "/" + PackageConfig::PackageManifest;
    if (!fs::exists(path) && !required) return std::nullopt;
    try {
        return PackageManifest::Load(path);
    } catch (const ManifestError& e) {
        Fail(e.what());
    }
}

int Build(const Options& o) {
    if (o.positional.size() != 2) Fail(std::string("build takes SRC_DIR and OUT_DIR\n") + kUsage, 2);
    if (!o.appVersion) Fail("build needs --app-version", 2);
    const std::string src = o.positional[0];
    const std::string out = o.positional[1];
    CheckVersion("app version", *o.appVersion);
    const std::string version = o.version ? *o.version : *o.appVersion + ".1";
    CheckVersion("version", version);
    std::error_code ec;
    if (!fs::is_directory(src, ec)) Fail("source folder " + src + " does not exist");
    ApplySettings(SettingsFor(o, out), *o.appVersion);

    PackageWriter writer;
    std::vector<fs::path> items;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        items.push_back(it->path());
    if (ec) Fail("cannot walk " + src + ": " + ec.message());
    std::sort(items.begin(), items.end());
    for (const auto& item : items) {
        const std::string logical = item.lexically_relative(src).generic_string();
        if (auto why = PackageWriter::CheckLogicalPath(logical); !why.empty())
            Fail("refusing \"" + logical + "\": " + why);
        try {
            if (fs::is_directory(item))
                writer.AddFolder(logical);
            else if (fs::is_regular_file(item))
                writer.AddFile(logical, VFS::ReadAllBytes(item.string()));
            else
                std::cerr << "vorlin-pack: skipping " << logical << ": not a file or folder\n";
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }
    try {
        const auto manifest = writer.Write(out, *o.appVersion, version);
        std::cout << "packed " << writer.FileCount() << " entries into " << manifest.PackageHash.size()
                  << " packages under " << out << " (app version " << manifest.AppVersion << ", version "
                  << manifest.Version << ")\n";
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return 0;
}

int List(const Options& o) {
    if (o.positional.size() != 1) Fail(std::string("list takes STORE_DIR\n") + kUsage, 2);
    const std::string store = o.positional[0];
    const auto manifest = LoadManifest(store, false);
    const std::string appVersion = o.appVersion ? *o.appVersion : manifest ? manifest->AppVersion : "";
    if (appVersion.empty()) Fail("no manifest in " + store + ": give --app-version");
    ApplySettings(SettingsFor(o, store), appVersion);

    const std::string folder = store + "/" + PackageConfig::PackagePath;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) names.push_back(it->path().filename().string());
    }
    if (manifest) {
        for (const auto& [name, hash] : manifest->PackageHash) {
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());

    bool allGood = true;
    for (const auto& name : names) {
        const std::string path = folder + "/" + name;
        if (!fs::is_regular_file(path)) {
            std::cout << name << "  -                                 missing  -\n";
            allGood = false;
            continue;
        }
        std::vector<std::uint8_t> bytes;
        try {
            bytes = VFS::ReadAllBytes(path);
        } catch (const std::exception& e) {
            std::cout << name << "  unreadable: " << e.what() << "\n";
            allGood = false;
            continue;
        }
        const std::string md5 = Hash::MD5Sum(bytes);
        std::string agrees = "no-manifest";
        if (manifest) {
            const auto it = manifest->PackageHash.find(name);
            agrees = it == manifest->PackageHash.end() ? "unlisted" : it->second == md5 ? "ok" : "MISMATCH";
            if (agrees != "ok") allGood = false;
        }
        std::string entries;
        try {
            PackageCipher::Apply(name, bytes);
            entries = std::to_string(ZipArchive::Open(std::move(bytes), name)->EntryCount());
        } catch (const std::exception& e) {
            entries = std::string("error: ") + e.what();
            allGood = false;
        }
        std::cout << name << "  " << md5 << "  " << agrees << "  " << entries << "\n";
    }
    return allGood ? 0 : 1;
}

int Cat(const Options& o) {
    if (o.positional.size() != 2) Fail(std::string("cat takes STORE_DIR and LOGICAL_PATH\n") + kUsage, 2);
    const std::string store = o.positional[0];
    const std::string logical = o.positional[1];
    if (auto why = PackageWriter::CheckLogicalPath(logical); !why.empty())
        Fail("refusing \"" + logical + "\": " + why);
    std::error_code ec;
    if (!fs::is_directory(store, ec)) Fail("store folder " + store + " does not exist");
    const auto manifest = LoadManifest(store, false);
    const std::string appVersion = o.appVersion ? *o.appVersion : manifest ? manifest->AppVersion : "";
    if (appVersion.empty()) Fail("no manifest in " + store + ": give --app-version");
    // Read the store as the client reads its installed packages: package mode, checked against the manifest.
    engine::Application::SetPersistentDataPath(store);
    ApplySettings(SettingsFor(o, store), appVersion);
    PackageConfig::EnablePackageMode = true;
    if (manifest) PackageLoader::PackageManifest = std::make_shared<PackageManifest>(*manifest);
    try {
        const auto bytes = PackageLoader::ReadAllBytes(logical);
        if (!bytes) Fail(logical + " is not in the packages of " + store + " (absent or refused)");
        std::fwrite(bytes->data(), 1, bytes->size(), stdout);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        Fail(logical + ": " + e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Zip time stamps are written in local time; one zone for everyone keeps packages reproducible.
    setenv("TZ", "UTC", 1);
    tzset();
    if (argc < 2) Fail(kUsage, 2);
    const std::string command = argv[1];
    const Options options = ParseOptions(argc, argv);
    if (command == "build") return Build(options);
    if (command == "list") return List(options);
    if (command == "cat") return Cat(options);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    Fail("unknown command " + command + "\n" + kUsage, 2);
}
