// The notice hub of the package steps: content version, player tips, overall progress, corrupted files.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace Vorlin::Package {

/// Static; raised on the main thread. Extraction and update report through it; the launch screen and the
/// scripts listen. It keeps nothing but the last progress. An event without subscribers is not raised; a
/// subscriber that throws ends that raise and the exception reaches the package step that raised it.
class PackageNotify {
public:
    static engine::Event<std::string>& OnVersionChanged();
    /// (tips, isError)
    static engine::Event<std::string, bool>& OnTipsChanged();
    static engine::Event<float>& OnProgressChanged();
    /// (filePath, fileHash)
    static engine::Event<std::string, std::string>& OnPackageCorrupted();

    /// Logs "Package version " + version at Info, then raises OnVersionChanged.
    static void ChangeVersion(const std::string& version);
    /// Logs the tip at Error when isError, else at Info, then raises OnTipsChanged.
    static void ChangeTips(const std::string& tips, bool isError);
    /// The last progress set, 0 at start.
    static float Progress();
    /// Stores the value and raises OnProgressChanged, also when it did not change.
    static void SetProgress(float value);
    /// Raises OnPackageCorrupted only (scripts report a package file they found damaged).
    static void CorruptedPackage(const std::string& filePath, const std::string& fileHash);

    /// Tests only: progress 0 and no subscribers.
    static void ResetForTests();
};

}  // namespace Vorlin::Package
