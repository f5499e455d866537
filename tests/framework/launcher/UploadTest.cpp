// Package files the scripts report as corrupted go to object storage, signed, from the storage client's
// worker thread; nothing outside the persistent package folder leaves the device, and the key pair is
// never logged.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LauncherTestKit.h"

using namespace launchertest;
using Vorlin::Package::PackageLoader;
using Vorlin::Package::PackageNotify;

namespace {

// StartUp has to run before the helpers are of use: it brings the launcher to its "BootstrapSucc"
// step and then fills name and file, the one real package that the tests report as corrupted.
class UploadTest : public LauncherTest {
protected:
    void StartUp(const LaunchSetup& setup = {}) {
        Prepare(setup);
        Launch();
        ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
        name = PackageLoader::ResolvePackage("Texts/Welcome.txt");
        file = persistent.Path() / "Packages" / name;
        ASSERT_TRUE(fs::exists(file));
    }
    // The completion runs on another thread: wait in real time, bounded.
    bool WaitForLog(const std::string& text, double seconds = 10) {
        // The steady clock is not moved by changes to the wall clock, so the bound holds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (log.CountContaining(text) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Counts once more after the loop, so a line that arrives just as the time runs out is
        // still seen.
        return log.CountContaining(text) > 0;
    }
    // Looks through both the recorded log lines and the console lines, because a value could reach
    // one without the other.
    void ExpectKeyPairNeverLogged() {
        for (const auto& [level, line] : log.Lines()) {
            EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
            EXPECT_EQ(line.find(kKeyId), std::string::npos) << line;
        }
        for (const std::string& line : ConsoleLines()) {
            EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
            EXPECT_EQ(line.find(kKeyId), std::string::npos) << line;
        }
    }
    // Binary mode keeps the bytes as they are on disk, which the comparison with the stored object
    // relies on.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string name;
    fs::path file;
};

}  // namespace

TEST_F(UploadTest, CorruptedPackageIsStoredUnderItsKey) {
    StartUp();
    PackageNotify::CorruptedPackage(file.string(), "0123abcdef");
    ASSERT_TRUE(WaitForLog("Upload Package " + name + " success"));
    EXPECT_EQ(log.Count(Vorlin::LogLevel::Info, "Upload Package " + name + " success"), 1);
    const auto objects = storage.Objects();
    // The reported hash becomes the last segment of the object key, after the package name.
    // Characters that mean something in a path would therefore change where the object lands,
    // which is why the next test feeds in odd hashes.
    const std::string key =
        std::string(kBucket) + "/Pelk/Upload/Log/CorruptedPackage/TapTap/1.2.3.2/" + name + "/0123abcdef";
    ASSERT_EQ(objects.count(key), 1u);
    EXPECT_EQ(objects.at(key), Slurp(file));
    EXPECT_TRUE(storage.Refusals().empty());
    ExpectKeyPairNeverLogged();
}

TEST_F(UploadTest, PathsOutsideThePackageFolderAndOddHashesAreRefused) {
    StartUp();
    // The link's own path lies inside Packages while its target lies in the read-only folder, so
    // comparing the path's text alone would let it through.
    fs::create_symlink(readOnly.Path() / "BuildSettings.json", persistent.Path() / "Packages" / "link");
    const std::string readOnlyPackage = (readOnly.Path() / "Packages" / name).string();
    const struct {
        std::string path;
        std::string hash;
    } cases[] = {
        {readOnlyPackage, "00"},
        {(persistent.Path() / "Packages" / ".." / "Packages.manifest").string(), "00"},
        {(persistent.Path() / "Packages" / "link").string(), "00"},  // a link out of the folder
        {(persistent.Path() / "Packages").string(), "00"},           // the folder itself
        {(persistent.Path() / "Packages" / "missing").string(), "00"},
        {"/etc/passwd", "00"},
        {"", "00"},
        {file.string(), "../../../other"},
        {file.string(), ""},
        {file.string(), std::string(65, 'a')},
    };
    int refused = 0;
    for (const auto& c : cases) {
        PackageNotify::CorruptedPackage(c.path, c.hash);
        // The log count is cumulative, so the third case expects 3 lines. It is read straight
        // after the call without waiting, so a refusal has to be logged before CorruptedPackage
        // returns.
        EXPECT_EQ(log.CountContaining("Upload Package refused"), ++refused) << c.path << " " << c.hash;
    }
    // An upload started by mistake would run on another thread. The pause gives it time to reach
    // the storage before the request count is compared with zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(storage.TotalRequests(), 0);
    EXPECT_EQ(log.CountContaining("Upload Package " + name + " success"), 0);
}

TEST_F(UploadTest, ASignatureTheServiceRefusesIsAnErrorLine) {
    LaunchSetup setup;
    // The client signs with this other secret, so the signature does not match the one the storage
    // service works out, and the answer is a 403.
    setup.settings["StorageAccessKeySecret"] = Quote("0therS3cret0therS3cret0therS3c");
    StartUp(setup);
    PackageNotify::CorruptedPackage(file.string(), "ab12");
    ASSERT_TRUE(WaitForLog("upload refused: HTTP 403"));
    EXPECT_EQ(log.Count(Vorlin::LogLevel::Error, "upload refused: HTTP 403 signature mismatch"), 1);
    EXPECT_TRUE(storage.Objects().empty());
    ExpectKeyPairNeverLogged();
}

TEST_F(UploadTest, UnusableSettingsAreNamedWithoutTheirValues) {
    LaunchSetup setup;
    // This id has 8 characters, one of them a hyphen, where the setting needs 24 letters and
    // digits. The error is expected at once and without any request, so the check comes before the
    // upload.
    setup.settings["StorageAccessKeyId"] = Quote("short-id");
    StartUp(setup);
    PackageNotify::CorruptedPackage(file.string(), "ab12");
    EXPECT_EQ(log.Count(Vorlin::LogLevel::Error, "Upload Package " + name +
                                                     " failed: the storage access key id setting is not 24 "
                                                     "letters and digits"),
              1);
    EXPECT_EQ(log.CountContaining("short-id"), 0);
    EXPECT_EQ(storage.TotalRequests(), 0);
}
