/*
 * Collects logical files and folders in memory and turns them into scrambled zip packages and the
 * manifest that describes them. AddFile and AddFolder check each path and fill m_files. Build
 * groups the items by hashed path, one package per leading digit, and Write stores what Build
 * returns together with its hashes. Neither changes m_files, so both can be run again.
 */
#include "framework/package/PackageWriter.h"

#include <algorithm>
#include <filesystem>

#include "framework/io/Hash.h"
#include "framework/io/VFS.h"
#include "framework/package/PackageCipher.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/ZipArchive.h"

namespace Vorlin::Package {

std::string PackageWriter::CheckLogicalPath(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/' || path.front() == '\\') return "the path is absolute";
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return "the path starts with a drive letter";
    // Compares whole segments, split at either slash: "a/../b" is refused, while "a..b" passes.
    // After a trailing slash the last segment is empty and start equals the size, which substr
    // still accepts.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return "the path contains \"..\"";
        start = end + 1;
    }
    return {};
}

void PackageWriter::AddFile(std::string logicalPath, std::vector<std::uint8_t> bytes) {
    if (auto why = CheckLogicalPath(logicalPath); !why.empty())
        throw PackageError("cannot pack \"" + logicalPath + "\": " + why);
    // Adding a path again replaces the earlier item, be it a file or a folder.
    m_files[std::move(logicalPath)] = Item{std::move(bytes), false};
}

void PackageWriter::AddFolder(std::string logicalPath) {
    if (auto why = CheckLogicalPath(logicalPath); !why.empty())
        throw PackageError("cannot pack \"" + logicalPath + "\": " + why);
    m_files[std::move(logicalPath)] = Item{{}, true};
}

std::vector<PackageWriter::Package> PackageWriter::Build() const {
    // Borrows from m_files, which stays unchanged while Build runs, so the file bytes are not
    // copied here.
    struct Entry {
        const std::string* logical;
        const Item* item;
    };
    // package digit -> entry name -> item; std::map keeps both orders fixed.
    std::map<char, std::map<std::string, Entry>> layout;
    for (const auto& [logical, item] : m_files) {
        const std::string hp = PackageConfig::HashPath(logical, true);
        // The first character picks the package and the text from the third on names the entry, so
        // a shorter hash cannot be placed.
        if (hp.size() < 3) throw PackageError("cannot pack \"" + logical + "\": no hash salt is set");
        // On a clash emplace keeps the earlier entry, and the message can name both paths.
        auto [it, added] = layout[hp[0]].emplace(hp.substr(2), Entry{&logical, &item});
        if (!added)
            throw PackageError("\"" + logical + "\" and \"" + *it->second.logical +
                               "\" have the same package entry");
    }

    std::vector<Package> packages;
    for (const auto& [digit, entries] : layout) {
        ZipWriter zip;
        for (const auto& [entryName, entry] : entries) {
            if (entry.item->folder)
                zip.AddFolder(entryName);
            else
                zip.AddFile(entryName, entry.item->bytes);
        }
        Package package;
        package.name = PackageConfig::HashPath(std::string(1, digit), false);
        package.stored = zip.Finish();
        package.entryCount = entries.size();
        // Needs the name set above, and must come before the package is moved into the list.
        PackageCipher::Apply(package.name, package.stored);
        packages.push_back(std::move(package));
    }
    // The layout is ordered by digit, but the names are hashes of the digits and so sort
    // differently.
    std::sort(packages.begin(), packages.end(),
              [](const Package& a, const Package& b) { return a.name < b.name; });
    return packages;
}

PackageManifest PackageWriter::Write(const std::string& outDir, const std::string& appVersion,
                                     const std::string& version) const {
    const auto packages = Build();
    const std::string folder = outDir + "/" + PackageConfig::PackagePath;
    VFS::CreateDirectory(folder);

    PackageManifest manifest;
    manifest.AppVersion = appVersion;
    manifest.Version = version;
    for (const auto& package : packages) {
        VFS::WriteAllBytes(folder + "/" + package.name, package.stored);
        // Taken over the scrambled bytes, the same ones that PackageUpdater downloads and checks.
        manifest.PackageHash[package.name] = Hash::MD5Sum(package.stored);
    }
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        // Folders and files with other kinds of names are left alone.
        if (file.is_regular_file() && PackageManifest::IsPackageFileName(name) &&
            !manifest.PackageHash.count(name))
            std::filesystem::remove(file.path());
    }

    const std::string text = manifest.ToJson();
    // Written after the packages, so the new manifest does not name a file that is still to be
    // written.
    VFS::WriteAllText(outDir + "/" + PackageConfig::PackageManifest, text);
    VFS::WriteAllText(outDir + "/" + PackageConfig::PackageManifest + ".hash",
                      Hash::MD5Sum(std::string_view(text)));
    return manifest;
}

}  // namespace Vorlin::Package
