/*
 * Serves logical files out of package archives. A logical path is hashed; the first character of
 * the result picks the package, and the text from index 2 on names the entry inside it.
 * ReadAllBytes does that lookup and the text readers build on it, while HasFile repeats it without
 * reading the entry. FindZipFile takes a package from disk to an open archive and keeps it in the
 * shared State, which has no lock, so calls must stay on one thread.
 */
#include "framework/package/PackageLoader.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/platform/Application.h"
#include "framework/io/Hash.h"
#include "framework/log/Log.h"
#include "framework/package/PackageCipher.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/ZipArchive.h"

namespace Vorlin::Package {

namespace {

struct State {
    std::optional<std::string> packageRoot;
    // Keyed by package file name and owner of the archives, so a pointer from FindZipFile lives
    // only until its entry is erased. The transparent std::less<> lets Reset look up a string_view
    // without building a string.
    std::map<std::string, std::unique_ptr<ZipArchive>, std::less<>> zipFileDict;
};

State& S() {
    static State s;
    return s;
}

// Only a plain name may be joined to the package folder, whatever the salt made of a logical path.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Both separators are refused on every platform. A null byte is refused because system
        // calls that take C strings would end the path there.
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

std::vector<std::uint8_t> ReadPackageFile(const std::filesystem::path& file, const std::string& name) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw PackageError("package " + name + " cannot be read: " + ec.message());
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > PackageLoader::kMaxPackageFileSize)
        throw PackageError("package " + name + " is " + std::to_string(size) +
                           " bytes, more than the limit of " +
                           std::to_string(PackageLoader::kMaxPackageFileSize));
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw PackageError("package " + name + " cannot be read");
    // A file that grew after it was sized keeps only the bytes sized; the manifest check catches it.
    return bytes;
}

// Walks the text once, with start at the first character of the current line. Two breaks in a row
// yield an empty line, and empty text yields no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(text, start, i - start);
            // CR LF counts as one break: for "a\r\nb" the CR at index 1 ends "a", the index jumps
            // by 2 to 3, and "b" starts there.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text, start, text.size() - start);
    return lines;
}

}  // namespace

const std::string& PackageLoader::PackageRoot() {
    auto& s = S();
    if (!s.packageRoot) {
        const std::string base = PackageConfig::EnablePackageMode ? PackageConfig::PersistentDataPath()
                                                                  : engine::Application::ReadOnlyDataPath();
        s.packageRoot = base + "/" + PackageConfig::PackagePath;
    }
    return *s.packageRoot;
}

// The cache is consulted first and a hit is not checked against the manifest again. After a
// package file or the manifest changes, Reset must run before the new state is seen.
ZipArchive* PackageLoader::FindZipFile(char digit) {
    auto& s = S();
    // ResolvePackage makes this same call on the same single character, so the name it returns is
    // also the cache key that Reset(name) expects.
    const std::string name = PackageConfig::HashPath(std::string_view(&digit, 1), false);
    if (auto it = s.zipFileDict.find(name); it != s.zipFileDict.end()) return it->second.get();

    const std::filesystem::path file = PackageRoot() + "/" + name;
    std::error_code ec;
    // The name is tested first, so a bad one never reaches the disk. With the error_code overload,
    // a path that cannot be examined counts as missing instead of throwing.
    if (!IsPlainName(name) || !std::filesystem::is_regular_file(file, ec)) {
        Log::Error("PackageLoader find " + name + " failed");
        return nullptr;
    }

    auto bytes = ReadPackageFile(file, name);
    // Only packages the manifest in force vouches for are used: anything else may be a damaged or
    // planted download, and its scripts would run unchecked.
    if (PackageConfig::EnablePackageMode && PackageManifest) {
        const auto listed = PackageManifest->PackageHash.find(name);
        // The hash must be taken before PackageCipher::Apply, which changes this buffer in place,
        // because the manifest lists the MD5 of the stored bytes.
        if (listed == PackageManifest->PackageHash.end() || listed->second != Hash::MD5Sum(bytes)) {
            Log::Error("PackageLoader verify " + name + " failed");
            return nullptr;
        }
    }

    PackageCipher::Apply(name, bytes);
    auto archive = ZipArchive::Open(std::move(bytes), name);
    // Taken before the unique_ptr moves into the map; the move changes the owner, not the
    // archive's address.
    auto* raw = archive.get();
    s.zipFileDict.emplace(name, std::move(archive));
    return raw;
}

std::optional<std::vector<std::uint8_t>> PackageLoader::ReadAllBytes(std::string_view path) {
    const std::string hp = PackageConfig::HashPath(path, true);
    if (hp.empty()) return std::nullopt;
    ZipArchive* zip = FindZipFile(hp[0]);
    if (!zip) return std::nullopt;
    // Skips the package character and the one after it: "7/ab12" gives the entry "ab12". The
    // std::min keeps a one-character path from making substr throw; its entry is then empty.
    const std::string_view entry = std::string_view(hp).substr(std::min<std::size_t>(2, hp.size()));
    // Asking for the kind first turns an absent entry or a folder into none, so Read is called for
    // files only.
    if (zip->Find(entry) != ZipArchive::EntryKind::File) return std::nullopt;
    return zip->Read(entry);
}

std::optional<std::string> PackageLoader::ReadAllText(std::string_view path) {
    return ReadAllText(path, TextEncoding::UTF8);
}

std::optional<std::string> PackageLoader::ReadAllText(std::string_view path, TextEncoding encoding) {
    auto bytes = ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return TextDecoder::Decode(*bytes, encoding);
}

std::optional<std::vector<std::string>> PackageLoader::ReadAllLines(std::string_view path) {
    auto bytes = ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return SplitLines(TextDecoder::Decode(*bytes, TextDecoder::Detect(*bytes)));
}

bool PackageLoader::HasFile(std::string_view path) {
    const std::string hp = PackageConfig::HashPath(path, true);
    if (hp.empty()) return false;
    ZipArchive* zip = FindZipFile(hp[0]);
    if (!zip) return false;
    return zip->Find(std::string_view(hp).substr(std::min<std::size_t>(2, hp.size()))) ==
           ZipArchive::EntryKind::File;
}

std::string PackageLoader::ResolvePackage(std::string_view path) {
    const std::string hp = PackageConfig::HashPath(path, true);
    if (hp.empty()) return {};
    return PackageConfig::HashPath(std::string_view(hp).substr(0, 1), false);
}

void PackageLoader::Reset() {
    S().zipFileDict.clear();
}

void PackageLoader::Reset(std::string_view name) {
    auto& dict = S().zipFileDict;
    // Erased through the iterator, since erasing by a string_view key needs a newer standard
    // library than finding by one. An unknown name changes nothing.
    if (auto it = dict.find(name); it != dict.end()) dict.erase(it);
}

void PackageLoader::ResetForTests() {
    auto& s = S();
    s.zipFileDict.clear();
    s.packageRoot.reset();
    PackageManifest.reset();
}

}  // namespace Vorlin::Package
