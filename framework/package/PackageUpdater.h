// Brings the installed packages up to the content server's set without an app update.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"

namespace Vorlin::Package {

class PackageManifest;

/// Static stepwise routines; main thread only. Downloads run side by side as routines on
/// Vorlin.RoutineRunner.
///
/// The server's manifest is fetched unless its hash ("Packages.manifest.hash") equals the MD5 of the
/// installed "Packages.manifest"; a manifest that does not parse strictly (PackageManifest::Parse: every
/// package name 40 lower-case hex digits) counts as none. Every package that is new, changed, missing or
/// damaged on disk is downloaded to "Packages/<name>.tmp", stored exactly as received and checked against
/// the server manifest's MD5. Only when every download succeeded is the store replaced, all or nothing
/// (PackageStore::Replace): the new manifest is committed, the packages renamed over the old files, the
/// manifest renamed last, packages no longer listed deleted, and the replaced and deleted packages closed
/// in PackageLoader. Any failure leaves the installed set as it was; a failure after the commit finishes
/// the new set instead. Each attempt at a URL has a time-out of kDownloadTimeoutSeconds; each file is tried
/// PackageConfig::DownloadRetryCount times (at least once) at each base URL of PackageConfig::UpdateUrl in
/// turn. Tips and progress go through PackageNotify.
class PackageUpdater {
public:
    using ManifestPtr = std::shared_ptr<PackageManifest>;
    using Response = std::shared_ptr<const engine::HttpResponse>;

    /// Appended to a package file name while it is downloaded.
    static constexpr const char* kTempExtension = ".tmp";
    /// Time-out of one download attempt, in seconds.
    static constexpr double kDownloadTimeoutSeconds = 10;

    /// The whole update. updateSuccess(true) once at the end when a manifest is in force afterwards
    /// (updated, unchanged or skipped), else false. Without an installed manifest it fails at once.
    static engine::Routine UpdatePackage(std::function<void(bool)> updateSuccess);

    /// Internal: fetch, compare, download, replace. reportManifest(remote manifest, its text or none when the
    /// installed file was reused, the packages replaced) after a replacement, reportManifest(null, none, {})
    /// on failure, nothing when skipped (the server's set is not newer or is for another app version).
    static engine::Routine UpdatePackage(
        ManifestPtr localPackageManifest,
        std::function<void(ManifestPtr, std::optional<std::string>, std::vector<std::string>)>
            reportManifest);
    /// Internal: reportManifest(manifest, text) with the server's manifest (text none when the installed file
    /// is identical and was reused); nothing when there is none.
    static engine::Routine DownloadPackageManifest(
        std::function<void(ManifestPtr, std::optional<std::string>)> reportManifest);
    /// Internal: downloads packagePath into packageTemp; reportSuccess(bool) once.
    static engine::Routine DownloadPackage(std::string packagePath, std::string packageTemp,
                                           std::function<void(bool)> reportSuccess);
    /// Internal: the same, and reportWritten(true, the MD5 of the bytes written) once they are in
    /// packageTemp, flushed. The body is written, hashed and flushed while it arrives (DownloadWriter),
    /// beside the other downloads, so the file is not read back and its flush does not wait for the others'
    /// ends. reportWritten(false, "") when the download or the write failed.
    static engine::Routine DownloadPackageHashed(std::string packagePath, std::string packageTemp,
                                                 std::function<void(bool, const std::string&)> reportWritten);
    /// Internal: tries every base URL in order; reportDownload(reply) with the first success, nothing when
    /// all failed (Error line "Download: <path> failed"). With sinkForAttempt, each attempt's body goes to
    /// the sink it returns (called as the attempt starts) and the reply's body stays empty.
    static engine::Routine DownloadFile(std::string filePath, std::function<void(Response)> reportDownload,
                                        std::function<engine::HttpBodySink()> sinkForAttempt = {});
    /// Internal: up to DownloadRetryCount attempts at one URL, one frame apart, each failure raising the
    /// error tip "DownloadFileFail"; reportDownload(reply) on success, nothing when all failed.
    static engine::Routine DownloadWithRetry(std::string url, std::function<void(Response)> reportDownload,
                                             std::function<engine::HttpBodySink()> sinkForAttempt = {});
};

}  // namespace Vorlin::Package
