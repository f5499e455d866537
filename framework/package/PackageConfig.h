// Build settings of the package steps and the salted hashing that names packages, entries and keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vorlin::Package {

/// Static configuration read by every package step. PackageConfigBuilder applies the build settings on its
/// first use (the launcher's RefreshHashSalt); until then the fields hold the values below. Main thread only.
///
/// Layout of a logical path p (e.g. "Data/Config.bin"): hp = HashPath(p, true) (42 characters); its first
/// character is the package digit (at most 16 packages); the package file is named HashPath(digit, false)
/// and the zip entry hp from its third character on; the package is stored RC4-scrambled with the UTF-8
/// bytes of PackagePassword(package file name) as the key.
class PackageConfig {
public:
    /// The engine's persistent data folder, taken on the first call and kept for the process.
    static const std::string& PersistentDataPath();

    /// Folder of the package files.
    static constexpr const char* PackagePath = "Packages";
    /// Present only while an extraction runs.
    static constexpr const char* PackageLock = "Packages.lock";
    /// The manifest of the installed packages.
    static constexpr const char* PackageManifest = "Packages.manifest";

    /// Kept for the tools; never read by the client.
    static inline std::string PreBuildCommand;
    /// Content version: "0.0.0", then app version + ".1" from the build settings, then the Version of the
    /// manifest in force after an update.
    static inline std::string Version = "0.0.0";
    /// Distribution channel ("TapTap" from the build settings); empty until the settings are applied.
    static inline std::string AppStore;
    /// Base URL of the game's API server (a build setting).
    static inline std::string ApiUrl;
    /// Base URLs of the content server, tried in order; empty until PackageConfigBuilder::SetUpdateUrl.
    static inline std::vector<std::string> UpdateUrl;
    /// Attempts per URL and file.
    static inline int DownloadRetryCount = 3;
    /// True: packages extracted to and read from the persistent folder, updated, scripts from packages.
    /// False: packages read in place from the read-only data folder, scripts as loose files.
    static inline bool EnablePackageMode = true;
    /// 32 lower-case hex digits; while empty, HashPath answers paths unchanged.
    static inline std::string HashSalt;
    /// Script search paths, in order.
    static inline std::vector<std::string> SearchPathList{"Scripts", "Scripts/Shared"};

    /// SHA-1 of the UTF-8 bytes of `path` (every "\" made "/") followed by HashSalt, in lower-case hex: 40
    /// digits, or with `split` 42 as d0 "/" d1 d2 "/" d3 and the other 36. `path` unchanged while HashSalt
    /// is empty.
    static std::string HashPath(std::string_view path, bool split);
    /// The descrambling key text of a package file: HashPath(packagePath, true).
    static std::string PackagePassword(std::string_view packagePath);
    /// Lower-case hex MD5 of a file's bytes; throws std::filesystem::filesystem_error when it cannot be read.
    static std::string FileHash(std::string_view fileName);

    /// Tests only: forget the persistent folder and put every field back to its initial value.
    static void ResetForTests();
};

}  // namespace Vorlin::Package
