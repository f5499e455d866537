/*
 * Derives the store's salted names and keys and keeps the persistent folder in a slot filled on
 * first use. File names and key texts both come from HashPath, so they change together with
 * HashSalt. The salt must be in place before a name is hashed, or the result will not match
 * packages stored under it.
 */
#include "framework/package/PackageConfig.h"

#include <optional>

#include "engine/platform/Application.h"
#include "framework/io/Hash.h"

namespace Vorlin::Package {

namespace {

// An empty slot means the engine has not been asked yet; ResetForTests returns it to that state.
std::optional<std::string>& PersistentSlot() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

const std::string& PackageConfig::PersistentDataPath() {
    auto& slot = PersistentSlot();
    if (!slot) slot = engine::Application::PersistentDataPath();
    return *slot;
}

std::string PackageConfig::HashPath(std::string_view path, bool split) {
    // This return comes before the slash replacement and ignores split, so "Data\A.bin" comes back
    // with its backslash.
    if (HashSalt.empty()) return std::string(path);
    std::string text;
    text.reserve(path.size() + HashSalt.size());
    for (char c : path)
        text.push_back(c == '\\' ? '/' : c);
    text += HashSalt;
    const auto digest = Hash::SHA1Digest(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));

    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(42);
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const char hi = kHex[digest[i] >> 4];
        const char lo = kHex[digest[i] & 15];
        // The first two bytes are split so that entry names fan out over 16 x 16 folders of the archive.
        if (split && i < 2) {
            // A digest that begins with the bytes ab cd gives "a/bc/d", followed by the other 36
            // digits without a slash.
            out.push_back(hi);
            out.push_back('/');
            out.push_back(lo);
        } else {
            out.push_back(hi);
            out.push_back(lo);
        }
    }
    return out;
}

std::string PackageConfig::PackagePassword(std::string_view packagePath) {
    return HashPath(packagePath, true);
}

std::string PackageConfig::FileHash(std::string_view fileName) {
    return Hash::FileMD5(fileName);
}

void PackageConfig::ResetForTests() {
    PersistentSlot().reset();
    PreBuildCommand.clear();
    Version = "0.0.0";
    AppStore.clear();
    ApiUrl.clear();
    UpdateUrl.clear();
    DownloadRetryCount = 3;
    EnablePackageMode = true;
    HashSalt.clear();
    SearchPathList = {"Scripts", "Scripts/Shared"};
}

}  // namespace Vorlin::Package
