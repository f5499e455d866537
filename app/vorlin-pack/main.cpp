// vorlin-pack: builds, lists and reads the client's package stores with the client's own package code.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Cli.h"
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
    "usage: vorlin-pack build SRC_DIR OUT_DIR --app-version A [--content-version V] [--settings FILE]\n"
    "       vorlin-pack list STORE_DIR [--app-version A] [--settings FILE]\n"
    "       vorlin-pack cat STORE_DIR LOGICAL_PATH [--app-version A] [--settings FILE]\n"
    "       vorlin-pack --help | --version\n"
    "\n"
    "  build  packs every file under SRC_DIR (named by its path relative to SRC_DIR) into\n"
    "         OUT_DIR/Packages, OUT_DIR/Packages.manifest and OUT_DIR/Packages.manifest.hash;\n"
    "         V defaults to A + \".1\". Symbolic links are followed only while they stay inside\n"
    "         SRC_DIR; any other link is refused.\n"
    "  list   each package file, its MD5, whether the manifest agrees, its entry count;\n"
    "         exit status 1 when anything disagrees\n"
    "  cat    the logical file's bytes on standard output; exit status 1 when absent or refused\n"
    "The salt prefix comes from the build settings: FILE, else BuildSettings.json in OUT_DIR or\n"
    "STORE_DIR. The app version of list and cat defaults to the store manifest's AppVersion.\n"
    "Exit status: 0 done, 1 failed, 2 bad arguments.\n";

const vorlin::cli::Program kProgram("vorlin-pack", kUsage);

// What followed the command on the line. The optionals stay unset when an option was not given,
// which lets each command choose its own default or insist on a value.
struct Options {
    std::vector<std::string> positional;
    std::optional<std::string> appVersion;
    std::optional<std::string> version;
    std::optional<std::string> settings;
};

// Ends the process from any depth, so helpers such as LoadManifest need no error result. std::exit
// does not run the destructors of local objects in the calling functions: do not rely on them for
// cleanup.
[[noreturn]] void Fail(const std::string& message) {
    std::exit(kProgram.Fail(message));
}

[[noreturn]] void UsageError(const std::string& message) {
    std::exit(kProgram.UsageError(message));
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    // Starts at 2, behind the program name and the command. Options and positional arguments may
    // be mixed: "build src --app-version 1.2 out" leaves src and out as positional.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves the loop's own index past it. A
        // repeated option keeps its last value.
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc) UsageError(arg + " needs a value");
            slot = argv[++i];
        };
        // Only a leading "--" marks an option, so an argument such as "-x" is treated as
        // positional and left to the command's count check.
        if (arg == "--app-version")
            value(o.appVersion);
        else if (arg == "--content-version")
            value(o.version);
        else if (arg == "--settings")
            value(o.settings);
        else if (arg.rfind("--", 0) == 0)
            UsageError("unknown option " + arg);
        else
            o.positional.push_back(arg);
    }
    return o;
}

void CheckVersion(const std::string& what, const std::string& version) {
    try {
        // Comparing the version with itself is a way to have it parsed: the result is dropped, and
        // only the exception for a malformed version matters.
        Util::VersionCompare(version, version);
    } catch (const std::exception&) {
        UsageError(what + " \"" + version + "\" is not a version of 2 to 4 numeric parts");
    }
}

// Applies the build settings and the salt of `appVersion`, as the client would at start-up.
void ApplySettings(const std::string& settingsFile, const std::string& appVersion) {
    std::string error;
    const auto settings = BuildSettings::Load(settingsFile, &error);
    if (!settings.Loaded()) Fail("no build settings: " + error + " (give --settings FILE)");
    const auto prefix = settings.GetOr(BuildSettings::kHashSaltPrefix, "");
    // A missing prefix becomes an empty string and is judged by the same length test. Stopping
    // here beats carrying on with the wrong salt, which would yield packages the client cannot
    // match.
    if (prefix.size() != BuildSettings::kHashSaltPrefixLength)
        Fail(settingsFile + ": \"" + BuildSettings::kHashSaltPrefix + "\" must be " +
             std::to_string(BuildSettings::kHashSaltPrefixLength) + " characters");
    BuildSettings::SetPath(settingsFile);
    PackageConfigBuilder::RefreshHashSalt();  // first use applies the settings file
    // The order matters: the settings path first, then a refresh that loads it, then the version,
    // then a refresh that works it into the salt. Without the last call the salt would not follow
    // the version given here.
    engine::Application::SetVersion(appVersion);
    PackageConfigBuilder::RefreshHashSalt();
}

// An explicit --settings wins. Otherwise the file is looked for in the folder the command works
// on: OUT_DIR for build, STORE_DIR for list and cat.
std::string SettingsFor(const Options& o, const std::string& folder) {
    return o.settings ? *o.settings : folder + "/" + BuildSettings::kFileName;
}

// An absent manifest gives no value when it is not required, and the caller decides what to do.
// One that exists but cannot be loaded ends the program either way, so damage is not mistaken for
// absence.
std::optional<PackageManifest> LoadManifest(const std::string& store, bool required) {
    const std::string path = store + "/" + PackageConfig::PackageManifest;
    if (!fs::exists(path) && !required) return std::nullopt;
    try {
        return PackageManifest::Load(path);
    } catch (const ManifestError& e) {
        Fail(e.what());
    }
}

// A folder the command reads: one that is missing and a file in its place are told apart.
void RequireFolder(const char* what, const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) Fail(std::string(what) + " folder " + path + " does not exist");
    if (!fs::is_directory(path, ec)) Fail(std::string(what) + " " + path + " is not a folder");
}

// Compares whole path components, not characters: with root /a/src, the path /a/src/x is inside,
// while /a/src2 differs at the last component and /a ends too early. The root counts as inside
// itself. Both paths must be resolved beforehand, since ".." is not interpreted here.
bool Inside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *r != *p) return false;
    return true;
}

struct Item {
    std::string logical;  // its path relative to the source, as packed
    fs::path real;        // what it stands for, links resolved
};

// Every file and folder under `src`. A link is followed only while it stays inside the source: one to
// anything outside would pack a file of the machine (a key, a password file) into the packages. A folder
// link back to a folder that holds it would never end.
std::vector<Item> Walk(const std::string& src) {
    std::error_code ec;
    // The resolved root is used for comparisons only. The walk itself starts from `src` as given,
    // so that the relative names below come out right.
    const fs::path root = fs::canonical(src, ec);
    if (ec) Fail("cannot read " + src + ": " + ec.message());
    std::vector<Item> items;
    std::vector<fs::path> open;  // the folders (resolved) that hold the current entry, outermost first
    auto it = fs::recursive_directory_iterator(src, fs::directory_options::follow_directory_symlink, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string logical = path.lexically_relative(src).generic_string();
        fs::path real = path;
        // Only links need resolving here. The canonical path fails for a dangling link and
        // otherwise shows the final target, even through a chain of links.
        if (it->is_symlink(ec)) {
            real = fs::canonical(path, ec);
            if (ec) Fail("refusing \"" + logical + "\": a link that leads nowhere");
            if (!Inside(real, root))
                Fail("refusing \"" + logical + "\": a link to " + real.string() +
                     ", outside the source folder");
        }
        if (fs::is_directory(real, ec)) {
            // Depth counts from 0 at the top level, so cutting the list to that length drops
            // folders the walk has left. For a/b/c the depth is 2, and a and b remain.
            open.resize(static_cast<std::size_t>(it.depth()));
            const fs::path folder = fs::canonical(real, ec);
            // The root is compared separately because it is not in the list. If a/b/up links to a,
            // the list holds a and b, a is found, and the walk stops before the next increment
            // could descend into it. A link to a sibling folder passes, and its files are packed
            // under both names.
            if (folder == root || std::find(open.begin(), open.end(), folder) != open.end())
                Fail("refusing \"" + logical + "\": a link to a folder that holds it");
            open.push_back(folder);
        }
        items.push_back({logical, real});
    }
    // A walk that could not start or could not advance ends the loop through `ec`. It is fatal, so
    // that a partial list is not packed as if it were complete.
    if (ec) Fail("cannot walk " + src + ": " + ec.message());
    return items;
}

// Arguments and versions are checked before the disk is touched, and the salt is set before
// anything is packed. Files are collected in the writer first; the output is produced by the
// single Write call at the end, so a refused entry stops the build before that.
int Build(const Options& o) {
    if (o.positional.size() != 2) UsageError("build takes SRC_DIR and OUT_DIR");
    if (!o.appVersion) UsageError("build needs --app-version");
    const std::string src = o.positional[0];
    const std::string out = o.positional[1];
    CheckVersion("app version", *o.appVersion);
    // App version 1.4 gives content version 1.4.1. An app version that already has four parts
    // would get a fifth and be refused by the check below, so it needs --content-version.
    const std::string version = o.version ? *o.version : *o.appVersion + ".1";
    CheckVersion("content version", version);
    RequireFolder("source", src);
    ApplySettings(SettingsFor(o, out), *o.appVersion);

    PackageWriter writer;
    std::vector<Item> items = Walk(src);
    // Directory iteration has no defined order. Sorting by logical path feeds the writer the same
    // sequence on each run, whatever the file system.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.logical < b.logical; });
    for (const auto& item : items) {
        // Folders are checked as well as files, so an unsuitable name is reported even when the
        // folder is empty.
        if (auto why = PackageWriter::CheckLogicalPath(item.logical); !why.empty())
            Fail("refusing \"" + item.logical + "\": " + why);
        std::error_code ec;
        try {
            // The type and the bytes come from the resolved path, the packed name from the logical
            // one, so a link is stored as the file or folder it leads to. Sockets, pipes and the
            // like are skipped with a note and do not fail the build.
            if (fs::is_directory(item.real, ec))
                writer.AddFolder(item.logical);
            else if (fs::is_regular_file(item.real, ec))
                writer.AddFile(item.logical, VFS::ReadAllBytes(item.real.string()));
            else
                kProgram.Note("skipping " + item.logical + ": not a file or folder");
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }
    try {
        const auto manifest = writer.Write(out, *o.appVersion, version);
        std::cout << kProgram.Name() << ": packed " << writer.FileCount() << " entries into "
                  << manifest.PackageHash.size() << " packages under " << out << " (app version "
                  << manifest.AppVersion << ", version " << manifest.Version << ")\n";
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return 0;
}

// Prints one line per package and carries on after a bad one, so a single run shows all the
// problems. The exit status sums them up.
int List(const Options& o) {
    if (o.positional.size() != 1) UsageError("list takes STORE_DIR");
    const std::string store = o.positional[0];
    RequireFolder("store", store);
    const auto manifest = LoadManifest(store, false);
    // The option wins over the manifest's own version. With neither there is no version to derive
    // the salt from, so the command stops.
    const std::string appVersion = o.appVersion ? *o.appVersion : manifest ? manifest->AppVersion : "";
    if (appVersion.empty()) Fail("no manifest in " + store + ": give --app-version");
    ApplySettings(SettingsFor(o, store), appVersion);

    const std::string folder = store + "/" + PackageConfig::PackagePath;
    std::vector<std::string> names;
    std::error_code ec;
    // A package folder that cannot be opened leaves the list empty without an error of its own;
    // with a manifest, the packages it lists are then shown as missing.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) names.push_back(it->path().filename().string());
    }
    if (manifest) {
        // Adds packages that the manifest lists but the disk lacks. Together with the files found
        // above this covers both kinds of disagreement, each name once.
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
        // The sum must be taken before the cipher is applied: the manifest's hash is compared with
        // the file as stored, and Apply changes these same bytes in place.
        const std::string md5 = Hash::MD5Sum(bytes);
        std::string agrees = "no-manifest";
        if (manifest) {
            const auto it = manifest->PackageHash.find(name);
            // A file the manifest does not know is "unlisted", a differing sum is "MISMATCH", and
            // both make the exit status 1. Without a manifest there is nothing to disagree with,
            // so the column alone does not fail the run.
            agrees = it == manifest->PackageHash.end() ? "unlisted" : it->second == md5 ? "ok" : "MISMATCH";
            if (agrees != "ok") allGood = false;
        }
        std::string entries;
        try {
            // The package's name goes into the cipher, so a renamed file does not decode as it did
            // under its old name. Opening the result as an archive is the real test; a failure is
            // printed in the entry column and the loop goes on.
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
    if (o.positional.size() != 2) UsageError("cat takes STORE_DIR and LOGICAL_PATH");
    const std::string store = o.positional[0];
    const std::string logical = o.positional[1];
    // Checked by the same rule that build applies to names, so a path that could not have been
    // packed is refused before the store is opened.
    if (auto why = PackageWriter::CheckLogicalPath(logical); !why.empty())
        Fail("refusing \"" + logical + "\": " + why);
    RequireFolder("store", store);
    const auto manifest = LoadManifest(store, false);
    const std::string appVersion = o.appVersion ? *o.appVersion : manifest ? manifest->AppVersion : "";
    if (appVersion.empty()) Fail("no manifest in " + store + ": give --app-version");
    // Read the store as the client reads its installed packages: package mode, checked against the manifest.
    engine::Application::SetPersistentDataPath(store);
    ApplySettings(SettingsFor(o, store), appVersion);
    PackageConfig::EnablePackageMode = true;
    // The loader gets its own shared copy, set before the first read so that the read is checked
    // against it. Without a manifest the loader's setting is left alone.
    if (manifest) PackageLoader::PackageManifest = std::make_shared<PackageManifest>(*manifest);
    try {
        const auto bytes = PackageLoader::ReadAllBytes(logical);
        // Tests whether there is a result, not whether it has bytes: an empty file in the store
        // prints nothing and still succeeds.
        if (!bytes) Fail(logical + " is not in the packages of " + store + " (absent or refused)");
        // Written raw, with no name or newline added, so the output can be redirected to recreate
        // the file exactly. Messages go to standard error and do not mix with it.
        std::fwrite(bytes->data(), 1, bytes->size(), stdout);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        Fail(logical + ": " + e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (kProgram.Answer(argc, argv)) return 0;
    // Zip time stamps are written in local time; one zone for everyone keeps packages reproducible.
    setenv("TZ", "UTC", 1);
    // Makes the C library pick up the new TZ value. It has to happen before a command runs,
    // because build writes its archives from there.
    tzset();
    if (argc < 2) return kProgram.UsageError("no command given");
    const std::string command = argv[1];
    if (command == "help") {
        std::cout << kUsage;
        return 0;
    }
    // Installed before any package code runs, so that engine log lines carry the program's name
    // from the start.
    kProgram.PrefixConsole();
    // Options are parsed before the command is looked up, so a line with both an unknown command
    // and an unknown option reports the option.
    const Options options = ParseOptions(argc, argv);
    if (command == "build") return Build(options);
    if (command == "list") return List(options);
    if (command == "cat") return Cat(options);
    return kProgram.UsageError("unknown command " + command);
}
