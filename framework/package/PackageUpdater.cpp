/*
 * Runs the package update as a chain of coroutines that hand their results upward through
 * callbacks. The one-argument UpdatePackage refuses a second run, awaits the two-argument one and
 * then publishes the manifest in force. That inner routine fetches the server's manifest, picks
 * the packages to fetch, starts one DownloadPackageHashed for each and passes the verified set to
 * PackageStore::Replace. Manifest and packages alike go through DownloadFile, which calls
 * DownloadWithRetry for one base URL after another. The manifest, file and retry helpers report
 * nothing on failure, so their callers check a shared holder that is still null after the await.
 */
#include "framework/package/PackageUpdater.h"

#include <algorithm>
#include <filesystem>

#include "engine/net/HttpRequest.h"
#include "framework/core/RoutineRunner.h"
#include "framework/io/Hash.h"
#include "framework/io/Util.h"
#include "framework/io/VFS.h"
#include "framework/log/Log.h"
#include "framework/package/CompletionCount.h"
#include "framework/package/DownloadWriter.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageManifest.h"
#include "framework/package/PackageNotify.h"
#include "framework/package/PackageStore.h"
#include "framework/package/PackageTips.h"
#include "framework/package/WebRequestWait.h"

namespace Vorlin::Package {

namespace {

// When this hash matches the installed manifest, DownloadPackageManifest does not download the
// manifest itself.
constexpr const char* kManifestHash = "Packages.manifest.hash";

// Two updates at once would write the same ".tmp" files and race their replacements.
bool g_updating = false;

std::string Join(const std::string& folder, const std::string& relative) {
    return folder + "/" + relative;
}

std::string ManifestFile() {
    return Join(PackageConfig::PersistentDataPath(), PackageConfig::PackageManifest);
}

// A package whose hash merely changed is not included. With local {a, b} and remote {b, c} the
// result is {a}.
std::vector<std::string> StaleNames(const PackageManifest& local, const PackageManifest& remote) {
    std::vector<std::string> stale;
    for (const auto& [name, hash] : local.PackageHash)
        if (!remote.PackageHash.count(name)) stale.push_back(name);
    return stale;
}

}  // namespace

engine::Routine PackageUpdater::UpdatePackage(std::function<void(bool)> updateSuccess) {
    // Kept for the whole run: the report below replaces PackageLoader::PackageManifest, while the
    // stale names must still be worked out against the set installed at the start.
    const ManifestPtr local = PackageLoader::PackageManifest;
    if (!local) {
        Log::Error("PackageUpdater.UpdatePackage: no installed manifest, nothing to update");
        if (updateSuccess) updateSuccess(false);
        co_return;
    }
    if (g_updating) {
        Log::Error("PackageUpdater.UpdatePackage: an update is already running");
        if (updateSuccess) updateSuccess(false);
        co_return;
    }
    g_updating = true;
    // Clears the flag on every way out, including an exception or the destruction of the suspended
    // coroutine. It is declared after the early returns so that a refused second call does not
    // clear the flag of the run in progress. The flag is still set while updateSuccess runs at the
    // end.
    struct Running {
        ~Running() { g_updating = false; }
    } running;

    PackageNotify::ChangeVersion(local->Version);

    // Tells a failure, which reports a null manifest, from a skip, which reports nothing; manifest
    // alone is null in both cases.
    struct Outcome {
        bool reported = false;
        ManifestPtr manifest;
    };
    auto outcome = std::make_shared<Outcome>();
    auto report = [outcome, local](ManifestPtr manifest, std::optional<std::string>,
                                   std::vector<std::string> names) {
        outcome->reported = true;
        outcome->manifest = manifest;
        if (!manifest) return;
        // Reached only after PackageStore::Replace has succeeded, because the inner routine passes
        // a manifest at that point alone.
        PackageLoader::PackageManifest = manifest;
        // Replaced packages and deleted ones alike: a cached archive would otherwise keep answering.
        for (const std::string& name : names)
            PackageLoader::Reset(name);
        for (const std::string& name : StaleNames(*local, *manifest))
            PackageLoader::Reset(name);
    };
    engine::Routine update = UpdatePackage(local, report);
    co_await update;

    // A skip leaves reported false, so the local manifest stays in force and updateSuccess gets
    // true. A failure gives false, although the installed manifest object is still set in
    // PackageLoader.
    const ManifestPtr inForce = outcome->reported ? outcome->manifest : local;
    if (inForce) {
        PackageConfig::Version = inForce->Version;
        PackageNotify::ChangeVersion(inForce->Version);
    }
    if (updateSuccess) updateSuccess(inForce != nullptr);
}

engine::Routine PackageUpdater::UpdatePackage(
    ManifestPtr local,
    std::function<void(ManifestPtr, std::optional<std::string>, std::vector<std::string>)> report) {
    // Holds report by reference, which stays valid across the awaits because the parameter lives
    // in the coroutine frame. Do not hand this lambda to anything that may outlive the routine.
    auto fail = [&report] {
        if (report) report(nullptr, std::nullopt, {});
    };
    if (!local) {
        fail();
        co_return;
    }

    PackageTips::Raise("CheckPackageUpdate", false);
    struct Remote {
        ManifestPtr manifest;
        // None when the installed manifest file already matches the server's; it goes on to
        // PackageStore::Replace in that form.
        std::optional<std::string> text;
    };
    auto remote = std::make_shared<Remote>();
    auto keep = [remote](ManifestPtr manifest, std::optional<std::string> text) {
        remote->manifest = std::move(manifest);
        remote->text = std::move(text);
    };
    engine::Routine download = DownloadPackageManifest(keep);
    co_await download;

    bool usable = remote->manifest != nullptr;
    if (usable) {
        // The parser already refuses such names; checked again because a path leaves the store through here.
        for (const auto& [name, hash] : remote->manifest->PackageHash) {
            if (!PackageManifest::IsPackageFileName(name) || !PackageManifest::IsMD5Text(hash)) {
                Log::Error("PackageUpdater: refused package name " + name + " in the server manifest");
                usable = false;
            }
        }
    }
    bool skip = false;
    if (usable) {
        try {
            // Equal versions are not skipped, so the comparison below can still repair packages
            // that are missing or damaged on disk. Local 1.2.0 against server 1.2.0 goes on, local
            // 1.3.0 against 1.2.0 stops, and so does any difference in AppVersion.
            skip = Util::VersionCompare(local->AppVersion, remote->manifest->AppVersion) != 0 ||
                   Util::VersionCompare(local->Version, remote->manifest->Version) > 0;
        } catch (const std::exception& e) {
            Log::Error(std::string("PackageUpdater: bad version in a manifest: ") + e.what());
            usable = false;
        }
    }
    if (!usable) {
        PackageTips::Raise("GetPackageManifestFail", true);
        fail();
        co_return;
    }
    // Refers into the manifest owned by remote, which lives in this coroutine's frame and so
    // outlasts the waits below.
    const PackageManifest& next = *remote->manifest;
    if (skip) {
        Log::Info("Local pacakge version is greater, skip update");
        PackageNotify::SetProgress(1);
        // Leaves without calling report, which the caller takes as a skip and not as a failure.
        co_return;
    }

    PackageTips::Raise("UpdatePackage", false, {next.Version});
    PackageNotify::SetProgress(0.2f);
    const std::string root = Join(PackageConfig::PersistentDataPath(), PackageConfig::PackagePath);

    std::vector<std::string> list;
    // The tests run from cheap to costly, and the first that fails puts the package on the list;
    // only a package that passes the others has its file hashed. With server {a:1, b:2, c:3} and
    // local {a:1, b:9}, b and c are listed from the manifests alone, and a is looked up on disk.
    for (const auto& [name, rh] : next.PackageHash) {
        const auto found = local->PackageHash.find(name);
        if (found == local->PackageHash.end()) {
            Log::Info("New package " + name);
            list.push_back(name);
            continue;
        }
        const std::string& lh = found->second;
        if (lh != rh) {
            Log::Info("Update package " + name + ": " + lh + " > " + rh);
            list.push_back(name);
            continue;
        }
        const std::string file = Join(root, name);
        if (!VFS::ExistsFile(file)) {
            Log::Info("Missed package " + name);
            list.push_back(name);
            continue;
        }
        // Stays empty when the read throws, so the comparison below lists the package.
        std::string fh;
        try {
            fh = VFS::FileHash(file);
        } catch (const std::exception&) {
            // An unreadable package is as good as damaged.
        }
        if (fh != lh) {
            Log::Info("Corrupted package " + name + ": " + fh + " > " + lh);
            list.push_back(name);
        }
    }

    // Splits the 0.8 that remains after the first 0.2 evenly: 4 packages give 0.2 each. The
    // separate case for an empty list avoids dividing by zero.
    const float share = list.empty() ? 0.f : 0.8f / static_cast<float>(list.size());
    auto advance = [share] { PackageNotify::SetProgress(PackageNotify::Progress() + share); };
    CompletionCount count;
    RoutineRunner* runner = RoutineRunner::Instance();
    for (const std::string& name : list) {
        const std::string temp = Join(root, name + kTempExtension);
        // The hash from the server's manifest, copied because verify runs later, from another
        // routine.
        const std::string expected = next.PackageHash.at(name);
        // Added before the download starts, so the count knows of it however soon the answer
        // comes. The wait below relies on DownloadPackageHashed reporting on each of its exits,
        // failures included.
        auto callback = count.Add(nullptr, advance);
        auto verify = [callback, expected](bool ok, const std::string& md5) {
            callback(ok && md5 == expected);
        };
        // Without a runner no download can start, so each package is answered as failed and the
        // update ends in fail().
        if (runner)
            runner->StartRoutine(DownloadPackageHashed(Join(PackageConfig::PackagePath, name), temp, verify));
        else
            callback(false);
    }
    auto done = count.DonePredicate();
    co_await engine::WaitUntil(done);

    // One failed package gives up the whole set. The downloads went to the temporary names, so the
    // installed files have not been touched yet.
    if (count.Failed() > 0) {
        Log::Errorf("Update package failed: success={0}, failed={1}", count.Succeeded(), count.Failed());
        fail();
        co_return;
    }

    // Also reached with an empty list, since stale packages or a new manifest text may still have
    // to be applied.
    PackageStore::Replacement replacement;
    replacement.packages = list;
    replacement.stale = StaleNames(*local, next);
    replacement.manifestText = remote->text;
    std::string error;
    if (!PackageStore::Replace(replacement, error)) {
        Log::Error("Update package failed: " + error);
        fail();
        co_return;
    }
    // Sets the end value outright, which covers an empty list and the rounding of the added
    // shares.
    PackageNotify::SetProgress(1);
    if (report) report(remote->manifest, remote->text, list);
}

engine::Routine PackageUpdater::DownloadPackageManifest(
    std::function<void(ManifestPtr, std::optional<std::string>)> reportManifest) {
    auto hash = std::make_shared<Response>();
    auto keepHash = [hash](Response r) { *hash = std::move(r); };
    engine::Routine hashDownload = DownloadFile(kManifestHash, keepHash);
    co_await hashDownload;
    if (!*hash) co_return;
    const std::string remoteHash = (*hash)->Text();
    // An empty reply counts as no hash: nothing is reported, and the update ends with the manifest
    // failure tip.
    if (remoteHash.empty()) co_return;

    const std::string localFile = ManifestFile();
    try {
        // An exact text comparison, which fits the bare hash that PackageWriter::Write puts in the
        // file. A mismatch only means that the manifest is downloaded.
        if (VFS::ExistsFile(localFile) && VFS::FileHash(localFile) == remoteHash) {
            auto manifest = std::make_shared<PackageManifest>(PackageManifest::Load(localFile));
            if (reportManifest) reportManifest(std::move(manifest), std::nullopt);
            co_return;
        }
    } catch (const std::exception& e) {
        // The installed file is no use as the server's copy; fetch the server's.
        Log::Warn(std::string("PackageUpdater: ") + e.what());
    }

    auto text = std::make_shared<Response>();
    auto keepText = [text](Response r) { *text = std::move(r); };
    engine::Routine manifestDownload = DownloadFile(PackageConfig::PackageManifest, keepText);
    co_await manifestDownload;
    if (!*text) co_return;
    std::string body = (*text)->Text();
    try {
        auto manifest =
            std::make_shared<PackageManifest>(PackageManifest::Parse(body, "the server's Packages.manifest"));
        // The text is parsed before this line because body is moved away here. If parsing throws,
        // the error is logged and nothing is reported.
        if (reportManifest) reportManifest(std::move(manifest), std::move(body));
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

// Holds the whole body in memory and writes it once the reply is complete, whereas
// DownloadPackageHashed writes it as it arrives.
engine::Routine PackageUpdater::DownloadPackage(std::string packagePath, std::string packageTemp,
                                                std::function<void(bool)> reportSuccess) {
    auto result = std::make_shared<Response>();
    auto keep = [result](Response r) { *result = std::move(r); };
    engine::Routine download = DownloadFile(packagePath, keep);
    co_await download;
    bool ok = false;
    if (*result) {
        try {
            PackageStore::WriteDownload(packageTemp, (*result)->body);
            ok = true;
        } catch (const std::exception& e) {
            Log::Error("PackageUpdater: write " + packageTemp + " failed: " + e.what());
        }
    }
    if (reportSuccess) reportSuccess(ok);
}

engine::Routine PackageUpdater::DownloadPackageHashed(
    std::string packagePath, std::string packageTemp,
    std::function<void(bool, const std::string&)> reportWritten) {
    // Shared with the body sinks of the attempts, which the HTTP client may hold a little longer.
    std::shared_ptr<DownloadWriter> writer;
    try {
        writer = std::make_shared<DownloadWriter>(packageTemp);
    } catch (const std::exception& e) {
        Log::Error("PackageUpdater: write " + packageTemp + " failed: " + e.what());
        if (reportWritten) reportWritten(false, {});
        co_return;
    }
    // DownloadWithRetry calls this as each attempt starts, so Begin runs before that attempt's
    // bytes reach Append. One writer serves all the retries and base URLs of the package.
    auto sinkForAttempt = [writer]() -> engine::HttpBodySink {
        writer->Begin();
        return [writer](const std::uint8_t* data, std::size_t size) {
            writer->Append(data, size);
            return true;
        };
    };
    auto result = std::make_shared<Response>();
    auto keep = [result](Response r) { *result = std::move(r); };
    engine::Routine download = DownloadFile(packagePath, keep, sinkForAttempt);
    co_await download;
    if (!*result) {
        if (reportWritten) reportWritten(false, {});
        co_return;
    }
    // The order matters: Finish, then wait for Done, then ask for the hash. The wait suspends only
    // this routine, so the other downloads go on meanwhile.
    writer->Finish();
    auto written = [writer] { return writer->Done(); };
    co_await engine::WaitUntil(written);
    bool ok = false;
    std::string md5;
    try {
        // If this throws, ok stays false and md5 stays empty, so the caller sees a failed
        // download.
        md5 = PackageStore::CompleteDownload(*writer);
        ok = true;
    } catch (const std::exception& e) {
        Log::Error("PackageUpdater: write " + packageTemp + " failed: " + e.what());
    }
    if (reportWritten) reportWritten(ok, md5);
}

engine::Routine PackageUpdater::DownloadFile(std::string filePath,
                                             std::function<void(Response)> reportDownload,
                                             std::function<engine::HttpBodySink()> sinkForAttempt) {
    const std::vector<std::string> bases = PackageConfig::UpdateUrl;  // may change while this runs
    // The first base that succeeds ends the search. With two bases and a retry count of 3, a file
    // gets up to 6 attempts.
    for (const std::string& base : bases) {
        auto result = std::make_shared<Response>();
        auto keep = [result](Response r) { *result = std::move(r); };
        engine::Routine attempt = DownloadWithRetry(Join(base, filePath), keep, sinkForAttempt);
        co_await attempt;
        if (*result) {
            if (reportDownload) reportDownload(std::move(*result));
            co_return;
        }
    }
    Log::Error("Download: " + filePath + " failed");
}

engine::Routine PackageUpdater::DownloadWithRetry(std::string url,
                                                  std::function<void(Response)> reportDownload,
                                                  std::function<engine::HttpBodySink()> sinkForAttempt) {
    // Lowered after each failed attempt, so 3 gives three attempts, while 0 or less still gives
    // one.
    int remaining = PackageConfig::DownloadRetryCount;
    while (true) {
        {
            // The inner block destroys the request before the wait for the next frame. Its
            // response must therefore be read, or taken out with TakeResponse, inside the block.
            engine::HttpRequest get = engine::HttpRequest::Get(url, kDownloadTimeoutSeconds);
            if (sinkForAttempt) get.bodySink = sinkForAttempt();
            WebRequestWait request(std::move(get));
            co_await request;
            if (request.Response().Ok()) {
                Log::Info("Download: " + url + " success");
                if (reportDownload)
                    reportDownload(std::make_shared<const engine::HttpResponse>(request.TakeResponse()));
                co_return;
            }
            PackageTips::Raise("DownloadFileFail", true, {url, request.Response().Error()});
        }
        co_await engine::NextFrame{};
        if (--remaining <= 0) co_return;
    }
}

}  // namespace Vorlin::Package
