// The record of an installed package set: app version, content version and the MD5 of each package file.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vorlin::Package {

/// A manifest that does not parse or breaks the format; the message names the source and the fault.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The manifest file "Packages.manifest": UTF-8 JSON of one object with "AppVersion", "Version" and
/// "PackageHash" (package file name -> lower-case hex MD5 of the stored, scrambled file). The client never
/// composes one; the packer does, through ToJson.
class PackageManifest {
public:
    std::string AppVersion;
    std::string Version;
    std::map<std::string, std::string> PackageHash;

    /// Reads manifest text. Every member must be present with its type (nothing is defaulted), every package
    /// file name must be 40 lower-case hex digits and every hash 32, so a manifest can never name a path
    /// outside the store. Throws ManifestError; `origin` names the source in its message.
    static PackageManifest Parse(std::string_view json, std::string_view origin = "Packages.manifest");
    /// Reads and parses a manifest file; a missing or unreadable file is a ManifestError too.
    static PackageManifest Load(const std::string& path);

    /// The manifest as the packer writes it: members in the order above, names sorted, two-space indent,
    /// a final line feed.
    std::string ToJson() const;

    /// 40 lower-case hex digits: the only form of a package file name.
    static bool IsPackageFileName(std::string_view name);
    /// 32 lower-case hex digits.
    static bool IsMD5Text(std::string_view text);
};

}  // namespace Vorlin::Package
