// Copies the packages shipped in the read-only data folder into the persistent package store.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace Vorlin::Package {

/// Static stepwise routines; main thread only. Parallel copies run as routines on Vorlin.RoutineRunner.
///
/// ExtractPackage first finishes or discards an update that a dead process left half done
/// (PackageStore::Recover). Extraction is then needed when "Packages.lock" exists, when "Packages.manifest"
/// is missing, unreadable or not a valid manifest, or when its AppVersion differs from the app's (or does
/// not parse as a version). A full extraction writes the lock, deletes the persistent "Packages" folder,
/// copies the manifest and then every package it lists side by side, and removes the lock only when every
/// copy succeeded, so an extraction that failed anywhere runs again at the next start. Tips and progress go
/// through PackageNotify: "ExtractPackage" at the start, 0.2, then 0.8 / N per copy that reports, 1 at the
/// end (a skipped extraction sets 1 at once). When no manifest can be read after the copy, the routine
/// ends with an Error line, the lock in place and no manifest in force.
class PackageExtractor {
public:
    /// Time-out of a fetch from a read-only folder that is a web address, in seconds.
    static constexpr double kFetchTimeoutSeconds = 60;

    /// On return PackageLoader::PackageManifest holds the installed manifest (unless it could not be read).
    static engine::Routine ExtractPackage();
    /// Copies the file at the relative path `filePath` from the read-only data folder to the same path in
    /// the persistent folder; callback(success) is optional. A path that is empty, absolute or climbs with
    /// ".." is refused with an Error line and callback(false).
    static engine::Routine ExtractFile(std::string filePath, std::function<void(bool)> callback = nullptr);
    /// Internal: copies one file, creating the destination's folder. On Android and WebGL the source is
    /// fetched as the engine's web request would (a web address through the HTTP client, a local path read
    /// whole) and the bytes written; elsewhere the file system copies it and the routine waits for the end
    /// of the frame. A failure calls callback(false) and then raises the error tip "CopyFileFail" with the
    /// source path and the reason.
    static engine::Routine CopyFile(std::string srcFile, std::string destFile,
                                    std::function<void(bool)> callback = nullptr);
};

}  // namespace Vorlin::Package
