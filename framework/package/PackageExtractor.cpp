/*
 * Brings the shipped packages into the persistent folder when the installed store is absent,
 * unfinished or from another app version. ExtractPackage settles any pending update, decides, then
 * copies the manifest first, because its entries name the packages to copy. Those copies run as
 * parallel routines through ExtractFile and CopyFile, each reporting to a shared count that the
 * main routine waits on. The lock file spans the whole run and is what tells a later start that a
 * copy did not finish.
 */
#include "framework/package/PackageExtractor.h"

#include <filesystem>
#include <memory>

#include "engine/net/HttpRequest.h"
#include "engine/platform/Application.h"
#include "framework/core/Format.h"
#include "framework/core/RoutineRunner.h"
#include "framework/io/Util.h"
#include "framework/io/VFS.h"
#include "framework/log/Log.h"
#include "framework/package/CompletionCount.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageManifest.h"
#include "framework/package/PackageNotify.h"
#include "framework/package/PackageStore.h"
#include "framework/package/PackageTips.h"
#include "framework/package/PackageWriter.h"
#include "framework/package/WebRequestWait.h"

namespace Vorlin::Package {

namespace {

// File system errors are cut down to the system's message and the first path; other exceptions
// give their own text.
std::string Reason(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        std::string text = fe->code().message();
        if (!fe->path1().empty()) text += ": " + fe->path1().string();
        return text;
    }
    return e.what();
}

std::string Join(const std::string& folder, const std::string& relative) {
    return folder + "/" + relative;
}

// Searching backwards from position 0 tests the prefix only. The match is case-sensitive.
bool IsWebAddress(const std::string& path) {
    return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

// Decides whether the shipped packages must be copied again; `installed` receives the manifest when not.
bool ExtractionNeeded(const std::string& lockFile, const std::string& manifestFile,
                      std::shared_ptr<PackageManifest>& installed) {
    // Tested before the manifest, since an interrupted extraction can leave a valid manifest
    // beside incomplete packages.
    if (VFS::ExistsFile(lockFile)) return true;
    if (!VFS::ExistsFile(manifestFile)) return true;
    try {
        auto manifest = std::make_shared<PackageManifest>(PackageManifest::Load(manifestFile));
        // Any difference counts, so an older app also goes back to the packages it was shipped
        // with.
        if (Util::VersionCompare(manifest->AppVersion, engine::Application::version()) != 0) return true;
        installed = std::move(manifest);
        return false;
    } catch (const std::exception& e) {
        // A store that cannot be trusted is replaced by the shipped one rather than ending the start-up.
        Log::Warn("PackageExtractor.ExtractPackage: " + Reason(e) + ", extracting again");
        return true;
    }
}

// Removes what stands at `path`; `wrongKindOf` names what belongs there when it is not that.
void Clear(const std::string& path, const char* wrongKindOf) {
    if (wrongKindOf)
        Log::Warn("PackageExtractor.ExtractPackage: " + path + " is not a " + wrongKindOf + ", replacing it");
    std::string error;
    // A failed removal is logged and the extraction goes on; copies that are blocked by it report
    // their own failures.
    if (!PackageStore::RemoveEntry(path, error)) Log::Error("PackageExtractor.ExtractPackage: " + error);
}

}  // namespace

engine::Routine PackageExtractor::ExtractPackage() {
    // Runs before the check so that the lock and the manifest are judged after a half-done update
    // has been settled.
    PackageStore::Recover();

    const std::string root = PackageConfig::PersistentDataPath();
    const std::string lockFile = Join(root, PackageConfig::PackageLock);
    const std::string manifestFile = Join(root, PackageConfig::PackageManifest);

    std::shared_ptr<PackageManifest> installed;
    if (!ExtractionNeeded(lockFile, manifestFile, installed)) {
        Log::Info("AppVersion " + installed->AppVersion + " match, skip extract package");
        PackageLoader::PackageManifest = std::move(installed);
        PackageNotify::SetProgress(1);
        co_return;
    }

    bool complete = true;  // every step so far succeeded, so the lock may go at the end
    try {
        // Written before anything is deleted: if the process dies from here on, the lock makes the
        // next start extract again.
        VFS::WriteAllText(lockFile, engine::Application::version());
    } catch (const std::exception& e) {
        Log::Error("PackageExtractor.ExtractPackage: " + Reason(e));
        complete = false;
    }
    // The old packages go, and whatever stands where the folder or the manifest belongs that is of the
    // wrong kind: a file named "Packages" (or a folder named "Packages.manifest") would fail every copy.
    using Kind = PackageStore::EntryKind;
    const std::string packageFolder = Join(root, PackageConfig::PackagePath);
    if (const Kind kind = PackageStore::KindAt(packageFolder); kind != Kind::None)
        Clear(packageFolder, kind == Kind::Folder ? nullptr : "folder");
    // A manifest that is an ordinary file stays where it is, as the copy below replaces it.
    if (const Kind kind = PackageStore::KindAt(manifestFile); kind != Kind::None && kind != Kind::File)
        Clear(manifestFile, "file");
    PackageTips::Raise("ExtractPackage", false);
    PackageNotify::SetProgress(0.2f);

    // Shared ownership keeps the flag valid for as long as the callback exists, independent of
    // this routine's frame.
    auto manifestCopied = std::make_shared<bool>(false);
    auto onManifest = [manifestCopied](bool ok) { *manifestCopied = ok; };
    engine::Routine copyManifest = ExtractFile(PackageConfig::PackageManifest, onManifest);
    co_await copyManifest;
    // A failed manifest copy does not end the routine: an older manifest still in place can be
    // loaded and its packages tried, but the lock is not removed.
    complete = complete && *manifestCopied;

    std::shared_ptr<PackageManifest> manifest;
    try {
        manifest = std::make_shared<PackageManifest>(PackageManifest::Load(manifestFile));
    } catch (const std::exception& e) {
        // The lock stays, so the next start extracts again.
        Log::Error("PackageExtractor.ExtractPackage: " + Reason(e));
        co_return;
    }
    PackageLoader::PackageManifest = manifest;

    // Shares out the 0.8 left after the 0.2 set above: with four packages each report adds 0.2. An
    // empty list would otherwise divide by zero.
    const float share =
        manifest->PackageHash.empty() ? 0.f : 0.8f / static_cast<float>(manifest->PackageHash.size());
    auto advance = [share] { PackageNotify::SetProgress(PackageNotify::Progress() + share); };
    CompletionCount count;
    RoutineRunner* runner = RoutineRunner::Instance();
    for (const auto& [name, hash] : manifest->PackageHash) {
        auto callback = count.Add(nullptr, advance);
        // Without a runner each package is reported as failed at once, so it still counts towards
        // the wait below and the lock stays.
        if (runner)
            runner->StartRoutine(ExtractFile(Join(PackageConfig::PackagePath, name), callback));
        else
            callback(false);
    }
    Log::Info("Wait write complete");
    auto done = count.DonePredicate();
    co_await engine::WaitUntil(done);

    if (count.Failed() > 0)
        Log::Errorf("PackageExtractor.ExtractPackage: success={0}, failed={1}", count.Succeeded(),
                    count.Failed());
    // The flag covers the lock and the manifest copy, the count covers the packages; both must be
    // good before the lock goes.
    if (complete && count.Failed() == 0) {
        try {
            VFS::DeleteFile(lockFile);
        } catch (const std::exception& e) {
            // If the lock cannot be deleted, the next start repeats the extraction.
            Log::Error("PackageExtractor.ExtractPackage: " + Reason(e));
        }
    }
    // Set outright because the added float shares may not sum to exactly 1, and failures should
    // not leave the bar short either.
    PackageNotify::SetProgress(1);
}

engine::Routine PackageExtractor::ExtractFile(std::string filePath, std::function<void(bool)> callback) {
    // Package names come out of the manifest, so the path is checked before it is joined to either
    // root folder.
    if (const std::string why = PackageWriter::CheckLogicalPath(filePath); !why.empty()) {
        Log::Error("PackageExtractor.ExtractFile: refused " + filePath + ": " + why);
        if (callback) callback(false);
        co_return;
    }
    Log::Info("Extract " + filePath);
    engine::Routine copy = CopyFile(Join(engine::Application::ReadOnlyDataPath(), filePath),
                                    Join(PackageConfig::PersistentDataPath(), filePath), std::move(callback));
    co_await copy;
}

engine::Routine PackageExtractor::CopyFile(std::string srcFile, std::string destFile,
                                           std::function<void(bool)> callback) {
    // Captures by reference, which holds because the parameters live in this routine's frame as
    // long as the lambda does. Each way through the routine reports to the callback once.
    auto fail = [&](const std::string& reason) {
        if (callback) callback(false);
        PackageTips::Raise("CopyFileFail", true, {srcFile, reason});
    };
    try {
        if (const std::string folder = VFS::GetDirectoryName(destFile); !folder.empty())
            VFS::CreateDirectory(folder);
    } catch (const std::exception& e) {
        fail(Reason(e));
        co_return;
    }

    const auto platform = engine::Application::platform();
    if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::WebGL) {
        // There the shipped data sits inside the app's archive and only the engine's web request reads it.
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (IsWebAddress(srcFile)) {
            WebRequestWait request(engine::HttpRequest::Get(srcFile, kFetchTimeoutSeconds));
            co_await request;
            if (request.Response().Ok())
                bytes = request.TakeResponse().body;
            else
                error = request.Response().Error();
        } else {
            try {
                bytes = VFS::ReadAllBytes(srcFile);
            } catch (const std::exception& e) {
                error = Reason(e);
            }
        }
        // Writes only after a successful read, so a failed fetch does not replace the destination
        // with an empty file.
        if (error.empty()) {
            try {
                VFS::WriteAllBytes(destFile, bytes);
            } catch (const std::exception& e) {
                error = Reason(e);
            }
        }
        if (!error.empty()) {
            fail(error);
            co_return;
        }
        if (callback) callback(true);
        co_return;
    }

    try {
        VFS::Copy(srcFile, destFile, true);
    } catch (const std::exception& e) {
        fail(Reason(e));
        co_return;
    }
    // Success is reported before the frame wait, so the count can be complete while this routine
    // has yet to finish.
    if (callback) callback(true);
    co_await engine::EndOfFrame{};
}

}  // namespace Vorlin::Package
