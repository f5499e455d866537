/*
 * Drives the notices that package steps raise and checks both places they can end up, the log and
 * the listeners. What the listeners receive gathers in the fixture's tips, versions and progress,
 * while a LogRecorder local to a test counts the log lines. The last test goes one layer up, where
 * a key is turned into locale text before it is raised as a tip.
 */
#include <gtest/gtest.h>

#include "UpdateTestKit.h"
#include "framework/core/CoreTestSupport.h"
#include "framework/package/PackageTips.h"

using namespace Vorlin::Package;
using Vorlin::LogLevel;

namespace {

using PackageNotifyTest = vtest::PackageStepTest;

TEST_F(PackageNotifyTest, NoticesReachTheLogAtTheirLevelAndThenTheListeners) {
    coretest::LogRecorder log;
    PackageNotify::ChangeTips("disk full", true);
    PackageNotify::ChangeTips("checking", false);
    PackageNotify::ChangeVersion("1.2.3.4");
    EXPECT_EQ(log.Count(LogLevel::Error, "disk full"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "checking"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Package version 1.2.3.4"), 1);
    EXPECT_EQ(tips, (std::vector<std::pair<std::string, bool>>{{"disk full", true}, {"checking", false}}));
    EXPECT_EQ(versions, std::vector<std::string>{"1.2.3.4"});

    // Every write raises, also of the same value; the last value is kept.
    PackageNotify::SetProgress(0.5f);
    PackageNotify::SetProgress(0.5f);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(PackageNotify::Progress(), 0.5f);
}

TEST_F(PackageNotifyTest, ACorruptedPackageReportOnlyRaisesItsEvent) {
    coretest::LogRecorder log;
    PackageNotify::CorruptedPackage("Packages/x", "abc");  // nobody listens: nothing happens
    EXPECT_TRUE(log.Lines().empty());
    std::vector<std::pair<std::string, std::string>> seen;
    PackageNotify::OnPackageCorrupted().Add([&](std::string p, std::string h) { seen.emplace_back(p, h); });
    PackageNotify::CorruptedPackage("Packages/x", "abc");
    // One entry, not two: the report made before the listener was added is not kept and replayed.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"Packages/x", "abc"}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PackageNotifyTest, TipsShowTheirLocaleTextAndNeverFailTheStep) {
    // Without a loaded text the key itself comes back and the arguments are dropped, so there is
    // still something to show.
    EXPECT_EQ(PackageTips::Text("DownloadFileFail", {"u", "e"}), "DownloadFileFail");  // nothing loaded
    LoadLocale(R"({"DownloadFileFail": "download {0} failed: {1}", "UpdatePackage": "to {0} and {1}",
                   "ExtractPackage": "extracting {0}"})");
    EXPECT_EQ(PackageTips::Text("DownloadFileFail", {"http://x/a", "HTTP/1.1 500"}),
              "download http://x/a failed: HTTP/1.1 500");
    EXPECT_EQ(PackageTips::Text("ExtractPackage"), "extracting {0}");          // no arguments: unformatted
    // One argument for two places returns the whole text unformatted, not half filled as "to 1.2
    // and {1}".
    EXPECT_EQ(PackageTips::Text("UpdatePackage", {"1.2"}), "to {0} and {1}");  // too few arguments
    EXPECT_EQ(PackageTips::Text("CheckPackageUpdate"), "CheckPackageUpdate");  // missing key
    PackageTips::Raise("GetPackageManifestFail", true);
    EXPECT_EQ(tips.back(), std::make_pair(std::string("GetPackageManifestFail"), true));
}

}  // namespace
