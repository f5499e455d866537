// The settings a build bakes into the app: addresses, channel, app version and the hash salt prefix.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vorlin::Package {

/// The build-settings file: one flat JSON object of texts and booleans that the build writes from its cache
/// variables into the read-only data folder. The package configuration reads it once (PackageConfigBuilder);
/// other services read further keys of their own through Get. Values are never logged: some are secrets.
class BuildSettings {
public:
    /// The file's name in the read-only data folder.
    static constexpr const char* kFileName = "BuildSettings.json";

    // Keys read by the package configuration.
    static constexpr const char* kAppVersion = "AppVersion";  ///< dotted app version, e.g. "1.0.0"
    static constexpr const char* kAppStore = "AppStore";      ///< distribution channel, default "TapTap"
    static constexpr const char* kEnablePackageMode = "EnablePackageMode";  ///< boolean, default true
    static constexpr const char* kApiUrl = "ApiUrl";                        ///< API server base URL
    static constexpr const char* kContentUrl = "ContentUrl";  ///< content server base URL, ends with "/"
    static constexpr const char* kHashSaltPrefix = "HashSaltPrefix";  ///< 9 characters
    static constexpr std::size_t kHashSaltPrefixLength = 9;

    // Keys read by the launcher.
    /// Blank-separated collector base URLs; when present it replaces the analytics template's list.
    static constexpr const char* kAnalyticsServerList = "AnalyticsServerList";
    /// Object storage of the damaged-package uploads: service base URL, bucket and the signing key pair.
    static constexpr const char* kStorageEndpoint = "StorageEndpoint";
    static constexpr const char* kStorageBucket = "StorageBucket";
    static constexpr const char* kStorageAccessKeyId = "StorageAccessKeyId";          ///< 24 letters, digits
    static constexpr const char* kStorageAccessKeySecret = "StorageAccessKeySecret";  ///< 30 letters, digits

    /// The file that PackageConfigBuilder reads: the one given to SetPath, else the read-only data folder +
    /// "/" + kFileName.
    static std::string Path();
    /// Names another settings file (a runner's option, the packer, tests); empty restores the default.
    static void SetPath(std::string path);

    /// Reads a settings file. A missing, unreadable or malformed file (not one JSON object, a member that is
    /// neither text, boolean nor number, or a key of this class with a value of the wrong type: a boolean
    /// for kEnablePackageMode, text for the others) gives empty settings, and `error` (when given) says why,
    /// naming the key.
    static BuildSettings Load(const std::string& path, std::string* error = nullptr);
    /// The same from text; `origin` names the source in the error.
    static BuildSettings Parse(std::string_view json, const std::string& origin,
                               std::string* error = nullptr);

    /// True when the settings came from a file that parsed.
    bool Loaded() const { return m_loaded; }
    /// A member as text (booleans as "true"/"false", numbers as written); none when absent.
    std::optional<std::string> Get(std::string_view key) const;
    /// A boolean member; none when absent or not a boolean.
    std::optional<bool> GetBool(std::string_view key) const;
    /// The text of a member, or `fallback` when absent.
    std::string GetOr(std::string_view key, std::string_view fallback) const;

private:
    struct Value {
        std::string text;
        bool isBool = false;
    };
    std::map<std::string, Value, std::less<>> m_values;
    bool m_loaded = false;
};

}  // namespace Vorlin::Package
