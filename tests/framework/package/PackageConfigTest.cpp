/*
 * Pins down how the package configuration derives hashed names from a path and a salt, and how it
 * takes its values from the build-settings file. The fixture's FreshConfig resets the static
 * configuration and calls RefreshHashSalt, which loads the settings and computes the salt from the
 * prefix and the app version. The tests then alter the salt, the version or the file and look at
 * the same statics, so a test that changes the salt midway restores it before its next comparison.
 * The fixture's TearDown resets the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "PackageTestKit.h"
#include "framework/io/Hash.h"

using namespace Vorlin::Package;

namespace {

class PackageConfigTest : public vtest::PackageTest {};

// Brings the split form of a hash back to the plain form, so that the two can be compared:
// "2/b6/99" becomes "2b699".
std::string WithoutSlashes(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '/'), s.end());
    return s;
}

// Salt and hashes computed outside the client: MD5("abcdefghi" "1.2.3") and SHA-1 of path + salt.
TEST_F(PackageConfigTest, SaltAndHashMatchIndependentDigests) {
    EXPECT_EQ(PackageConfig::HashSalt, "fd0c2530750b7a008bcfbb95692a3596");
    EXPECT_EQ(PackageConfig::HashPath("Data/Config.bin", false), "2b69990d1173dff9b3f9e2e751f7a1f676a994fc");
    // The split form puts a slash after the first digit and another after the third. The first
    // digit alone picks the package.
    EXPECT_EQ(PackageConfig::HashPath("Data/Config.bin", true), "2/b6/9990d1173dff9b3f9e2e751f7a1f676a994fc");
    EXPECT_EQ(PackageConfig::PackagePassword("x"), PackageConfig::HashPath("x", true));
}

TEST_F(PackageConfigTest, HashedLayoutRulesHoldForEveryPath) {
    // Borrows the salt of version 1.2.4 and then goes back to 1.2.3. The second refresh is needed
    // because setting the version does not by itself recompute the salt.
    const std::string otherSalt = [] {
        engine::Application::SetVersion("1.2.4");
        PackageConfigBuilder::RefreshHashSalt();
        std::string s = PackageConfig::HashSalt;
        engine::Application::SetVersion(kAppVersion);
        PackageConfigBuilder::RefreshHashSalt();
        return s;
    }();
    ASSERT_NE(otherSalt, PackageConfig::HashSalt);

    struct Case {
        const char* path;
        const char* sameAs;  // the same path with "\" separators, or null
    };
    const Case cases[] = {
        {"Data/Config.bin", "Data\\Config.bin"},
        {"Locales/zh-hans.json", "Locales\\zh-hans.json"},
        {"Scripts/ui/panel/Main.lua", "Scripts\\ui/panel\\Main.lua"},
        {"", nullptr},
        {"0", nullptr},
        {"\xE4\xB8\xAD\xE6\x96\x87/\xE6\x96\x87\xE4\xBB\xB6.txt", nullptr},  // UTF-8 path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string split = PackageConfig::HashPath(c.path, true);
        const std::string plain = PackageConfig::HashPath(c.path, false);
        // A SHA-1 digest is 40 hex digits, and the two slashes of the split form make 42. These
        // are assertions that stop the test, since the indexing below relies on the length.
        ASSERT_EQ(split.size(), 42u);
        ASSERT_EQ(plain.size(), 40u);
        EXPECT_EQ(split[1], '/');
        EXPECT_EQ(split[4], '/');
        EXPECT_EQ(WithoutSlashes(split), plain);
        EXPECT_TRUE(std::all_of(plain.begin(), plain.end(),
                                [](char ch) { return std::isxdigit(ch) && !std::isupper(ch); }));
        if (c.sameAs) {
            EXPECT_EQ(PackageConfig::HashPath(c.sameAs, true), split);
        }

        // The package file name depends only on the package digit and the salt.
        const std::string package = PackageLoader::ResolvePackage(c.path);
        // For "Data/Config.bin" the split hash starts with "2", so its package is named by the
        // hash of the one-character path "2".
        EXPECT_EQ(package, PackageConfig::HashPath(split.substr(0, 1), false));
        EXPECT_TRUE(PackageManifest::IsPackageFileName(package));

        // Another app version salts every name differently.
        const std::string salt = PackageConfig::HashSalt;
        PackageConfig::HashSalt = otherSalt;
        EXPECT_NE(PackageConfig::HashPath(c.path, false), plain);
        // The next round computes its expected names with the original salt, so it has to be back
        // before the loop goes on.
        PackageConfig::HashSalt = salt;
    }

    // Two paths whose hashes start with the same digit share one package.
    std::map<char, std::vector<std::string>> byDigit;
    // The hash starts with one of 16 hex digits, so 64 paths put at least 4 on some digit. A
    // shared package is therefore certain to be found, whatever the salt.
    for (int i = 0; i < 64; ++i) {
        const std::string path = "Scripts/f" + std::to_string(i) + ".lua";
        byDigit[PackageConfig::HashPath(path, true)[0]].push_back(path);
    }
    const auto shared =
        std::find_if(byDigit.begin(), byDigit.end(), [](auto& kv) { return kv.second.size() > 1; });
    ASSERT_NE(shared, byDigit.end());
    EXPECT_EQ(PackageLoader::ResolvePackage(shared->second[0]),
              PackageLoader::ResolvePackage(shared->second[1]));
    EXPECT_LE(byDigit.size(), 16u);

    // Without a salt, paths pass through unchanged.
    PackageConfig::HashSalt.clear();
    // Even the backslash stays and no split takes place: an empty salt turns off the whole
    // conversion, not just the digest.
    EXPECT_EQ(PackageConfig::HashPath("Data\\Config.bin", true), "Data\\Config.bin");
}

TEST_F(PackageConfigTest, BuildSettingsAreAppliedOnFirstUse) {
    WriteSettings(R"({"AppVersion": "2.0.1", "AppStore": "Wechat", "EnablePackageMode": false,
                      "ApiUrl": "https://api.example", "ContentUrl": "https://cdn.example/", "HashSaltPrefix": "123456789"})");
    // FreshConfig is avoided here because it would refresh at once, and the defaults checked next
    // would be gone.
    PackageConfig::ResetForTests();
    PackageConfigBuilder::ResetForTests();
    EXPECT_EQ(PackageConfig::Version, "0.0.0");
    EXPECT_TRUE(PackageConfig::AppStore.empty());

    PackageConfigBuilder::RefreshHashSalt();
    EXPECT_EQ(engine::Application::version(), "2.0.1");
    EXPECT_FALSE(PackageConfig::EnablePackageMode);
    EXPECT_EQ(PackageConfig::AppStore, "Wechat");
    // The package version is the app version with ".1" appended, so 2.0.1 gives 2.0.1.1.
    EXPECT_EQ(PackageConfig::Version, "2.0.1.1");
    EXPECT_EQ(PackageConfig::ApiUrl, "https://api.example");
    EXPECT_EQ(PackageConfigBuilder::APIURL(), "https://api.example");
    // A ContentUrl in the settings does not fill this list; SetUpdateUrl does that.
    EXPECT_TRUE(PackageConfig::UpdateUrl.empty());
    EXPECT_EQ(PackageConfig::DownloadRetryCount, 3);
    EXPECT_EQ(PackageConfig::SearchPathList, (std::vector<std::string>{"Scripts", "Scripts/Shared"}));
    EXPECT_EQ(PackageConfig::HashSalt, "684ed196c701035aba34eba9d95297fe");  // MD5("123456789" "2.0.1")
    EXPECT_EQ(PackageConfig::PersistentDataPath(), m_persistent.Str());

    // Settings are read once: a changed file does not count until the next process.
    WriteSettings(R"({"AppStore": "Other"})");
    PackageConfigBuilder::RefreshHashSalt();
    EXPECT_EQ(PackageConfig::AppStore, "Wechat");
}

TEST_F(PackageConfigTest, MissingOrBrokenSettingsLogAndFallBack) {
    struct Case {
        const char* content;
        const char* named;  // what the error line names
    };
    // One bad member discards the whole file. The case with AppVersion 3.2 shows it: its version
    // is well formed, yet the result below is still built on 3.1.
    for (const Case c :
         {Case{"", "not found"}, Case{"[1, 2]", "is not a JSON object"},
          Case{"{\"ApiUrl\": {\"nested\": 1}}", "\"ApiUrl\""}, Case{"{not json", "is not a JSON object"},
          Case{R"({"AppVersion": "3.2", "EnablePackageMode": "yes"})",
               "member \"EnablePackageMode\" must be a boolean"},
          Case{R"({"ApiUrl": 8080})", "member \"ApiUrl\" must be text"},
          Case{R"({"AppStore": true})", "member \"AppStore\" must be text"},
          Case{R"({"StorageAccessKeySecret": 12345})", "member \"StorageAccessKeySecret\" must be text"}}) {
        const char* content = c.content;
        SCOPED_TRACE(content);
        // The previous case's file has to go first, because the empty content stands for a file
        // that is absent, not for an empty one.
        std::filesystem::remove(m_readOnly.Path() / BuildSettings::kFileName);
        if (*content) WriteSettings(content);
        // Set before FreshConfig, as the fallback takes both the version and the salt from the
        // application when the settings give none.
        engine::Application::SetVersion("3.1");
        ClearLines();
        FreshConfig();
        EXPECT_EQ(CountLines("PackageConfigBuilder: build settings"), 1);
        EXPECT_EQ(CountLines(c.named), 1);
        EXPECT_TRUE(PackageConfig::EnablePackageMode);
        EXPECT_EQ(PackageConfig::AppStore, "TapTap");
        EXPECT_EQ(PackageConfig::Version, "3.1.1");
        EXPECT_TRUE(PackageConfig::ApiUrl.empty());
        // With no prefix from the settings, the salt is the MD5 of the app version alone.
        EXPECT_EQ(PackageConfig::HashSalt, Vorlin::Hash::MD5Sum(std::string_view("3.1")));
    }
}

// A repeated call replaces the entry instead of appending a second one. The URL is the content
// address, then the app version or "Preview", then the store name, which falls back to TapTap
// because the fixture's settings leave it out.
TEST_F(PackageConfigTest, SetUpdateUrlKeepsExactlyOneEntry) {
    PackageConfigBuilder::SetUpdateUrl(false);
    PackageConfigBuilder::SetUpdateUrl(false);
    EXPECT_EQ(PackageConfig::UpdateUrl, (std::vector<std::string>{"http://cdn.test/1.2.3/TapTap"}));
    PackageConfigBuilder::SetUpdateUrl(true);
    EXPECT_EQ(PackageConfig::UpdateUrl, (std::vector<std::string>{"http://cdn.test/Preview/TapTap"}));
}

}  // namespace
