/*
 * Converts between the JSON text of a package manifest and its in-memory form. Load reads a whole
 * file and hands it to Parse, which throws ManifestError at the first fault, so a caller gets a
 * fully checked manifest or none. ToJson writes the same three members back in a form that Parse
 * can read.
 */
#include "framework/package/PackageManifest.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace Vorlin::Package {

namespace {

// Even thousands of packages stay far below this; a larger file is not a manifest.
constexpr std::streamoff kMaxManifestBytes = 4 << 20;

// Upper case is refused because hashes are compared as plain text, where "AB" and "ab" would
// differ.
bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string RequireText(const nlohmann::json& doc, const char* key, std::string_view origin) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string())
        throw ManifestError(std::string(origin) + ": \"" + key + "\" is missing or not a text");
    return it->get<std::string>();
}

}  // namespace

bool PackageManifest::IsPackageFileName(std::string_view name) {
    return IsLowerHex(name, 40);
}

bool PackageManifest::IsMD5Text(std::string_view text) {
    return IsLowerHex(text, 32);
}

PackageManifest PackageManifest::Parse(std::string_view json, std::string_view origin) {
    // The final false turns off the library's own exceptions: bad text comes back as a discarded
    // value, which the next line turns into a ManifestError.
    const auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) throw ManifestError(std::string(origin) + ": not valid JSON");
    if (!doc.is_object()) throw ManifestError(std::string(origin) + ": not a JSON object");

    PackageManifest manifest;
    manifest.AppVersion = RequireText(doc, "AppVersion", origin);
    manifest.Version = RequireText(doc, "Version", origin);
    const auto hashes = doc.find("PackageHash");
    if (hashes == doc.end() || !hashes->is_object())
        throw ManifestError(std::string(origin) + ": \"PackageHash\" is missing or not an object");
    for (const auto& [name, hash] : hashes->items()) {
        if (!IsPackageFileName(name))
            throw ManifestError(std::string(origin) + ": \"" + name + "\" is not a package file name");
        if (!hash.is_string() || !IsMD5Text(hash.get_ref<const std::string&>()))
            throw ManifestError(std::string(origin) + ": the hash of " + name +
                                " is not 32 lower-case hex digits");
        manifest.PackageHash.emplace(name, hash.get<std::string>());
    }
    return manifest;
}

PackageManifest PackageManifest::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ManifestError(path + ": cannot be opened");
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg reports failure as -1, which must be caught before the cast to size_t below would make
    // it a huge length.
    if (size < 0) throw ManifestError(path + ": cannot be read");
    if (size > kMaxManifestBytes) throw ManifestError(path + ": too large for a manifest");
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) throw ManifestError(path + ": cannot be read");
    return Parse(text, path);
}

std::string PackageManifest::ToJson() const {
    // The ordered variant keeps insertion order; plain nlohmann::json would sort the keys and put
    // PackageHash before Version.
    nlohmann::ordered_json doc;
    doc["AppVersion"] = AppVersion;
    doc["Version"] = Version;
    auto& hashes = doc["PackageHash"];
    // Without this, an empty PackageHash would leave the member null, and Parse accepts only an
    // object there.
    hashes = nlohmann::ordered_json::object();
    for (const auto& [name, hash] : PackageHash)
        hashes[name] = hash;
    return doc.dump(2) + "\n";
}

}  // namespace Vorlin::Package
