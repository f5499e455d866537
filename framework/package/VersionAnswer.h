// The API server's answer to the version check, read apart from the launcher's routine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vorlin::Package {

/// What the launcher takes from the answer to "/check_version.php". The whole text also goes to the entry
/// script as the version data; only these members are read here.
struct VersionAnswer {
    /// Longest answer read, in bytes (a real one is a few hundred); the request is capped to it as well.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    /// One JSON object of at most kMaxBytes. When false nothing else is set and `problem` says why.
    bool valid = false;
    std::string problem;
    /// The answer has "updateUrl", whatever its value, and the channel is not kNoForceUpdateStore.
    bool forceUpdate = false;
    /// The text of "updateUrl": a string as it stands, a number, boolean or null as its JSON text, an
    /// array or object as its type name.
    std::string updateUrl;
    /// updateUrl is an absolute http or https address with a host, which the store button may open.
    bool updateUrlOpens = false;
    /// "enablePreview" when it is a boolean, else false.
    bool enablePreview = false;
    /// "enablePreview" is there but is not a boolean.
    bool previewNotBoolean = false;

    /// `appStore` is the build's channel (PackageConfig::AppStore). Never throws.
    static VersionAnswer Parse(std::string_view body, std::string_view appStore);
};

}  // namespace Vorlin::Package
