/*
 * Packs small file sets with PackageWriter, reads them back through PackageLoader, and damages the
 * stored files or the manifest in between to see which failures are reported and how. A missing or
 * refused package gives an empty result and a log line, while an archive that passes the manifest
 * check but cannot be read throws PackageError. The loader keeps opened packages in static state,
 * so tests that change a file on disk do it before the first read or call Reset. The last tests
 * cover the manifest parser and the writer by themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "PackageTestKit.h"
#include "framework/io/Hash.h"
#include "framework/io/VFS.h"
#include "framework/package/PackageCipher.h"
#include "framework/package/ZipArchive.h"
#include "support/Bytes.h"

using namespace Vorlin::Package;
using vtest::Bytes;

namespace {

class PackageLoaderTest : public vtest::PackageTest {
protected:
    // Builds the expected log line with the salt in force at the time of the call, so after a
    // version change it names the new package file, not the one on disk.
    std::string FindLine(std::string_view logicalPath) {
        return "PackageLoader find " + PackageLoader::ResolvePackage(logicalPath) + " failed";
    }
    std::string VerifyLine(std::string_view logicalPath) {
        return "PackageLoader verify " + PackageLoader::ResolvePackage(logicalPath) + " failed";
    }

    /// Rewrites the installed package of `logicalPath` through `edit` on its descrambled zip bytes, and
    /// makes the manifest in force agree with the new file, so that only the archive itself is at fault.
    void EditArchive(std::string_view logicalPath,
                     const std::function<void(std::vector<std::uint8_t>&)>& edit) {
        const auto file = PackageFile(logicalPath, m_persistent.Path());
        const auto name = file.filename().string();
        auto bytes = Vorlin::VFS::ReadAllBytes(file.string());
        // The same call scrambles and descrambles, with the package file name as key. Applying it
        // again after the edit restores the stored form.
        PackageCipher::Apply(name, bytes);
        edit(bytes);
        PackageCipher::Apply(name, bytes);
        Vorlin::VFS::WriteAllBytes(file.string(), bytes);
        // The manifest hash covers the scrambled bytes as they lie on disk, so it has to be taken
        // after the second Apply.
        PackageLoader::PackageManifest->PackageHash[name] = Vorlin::Hash::MD5Sum(bytes);
    }
};

TEST_F(PackageLoaderTest, PackedFilesReadBackAsBytesTextAndFolders) {
    // At 70000 bytes the content is longer than a 16-bit length could express, and as noise it
    // gives compression little to work with.
    const std::string binary = vtest::Text(vtest::NoiseBytes(70000));
    Install({{"Data/Config.bin", binary},
             {"Locales/en.json", "{\"Hello\": \"Hi\"}"},
             {"Scripts/empty.lua", ""},
             {"Scripts/ui/", ""}});

    EXPECT_EQ(PackageLoader::ReadAllBytes("Data/Config.bin"), Bytes(binary));
    EXPECT_EQ(PackageLoader::ReadAllBytes("Data\\Config.bin"), Bytes(binary));
    EXPECT_EQ(PackageLoader::ReadAllText("Locales/en.json"), "{\"Hello\": \"Hi\"}");
    EXPECT_TRUE(PackageLoader::HasFile("Locales/en.json"));

    // An empty file is present and empty; an absent one is none, not "".
    EXPECT_EQ(PackageLoader::ReadAllText("Scripts/empty.lua"), "");
    EXPECT_EQ(PackageLoader::ReadAllText("Scripts/absent.lua"), std::nullopt);
    EXPECT_EQ(PackageLoader::ReadAllLines("Scripts/absent.lua"), std::nullopt);

    // A folder entry is not a file.
    EXPECT_EQ(PackageLoader::ReadAllBytes("Scripts/ui"), std::nullopt);
    EXPECT_FALSE(PackageLoader::HasFile("Scripts/ui"));
    EXPECT_EQ(CountLines("PackageLoader"), 0);
}

TEST_F(PackageLoaderTest, TextEncodingsAndLineBreaks) {
    const std::string bom8 = "\xEF\xBB\xBF";
    // The literal is in two pieces because "a" is a hex digit and would otherwise be read as part
    // of the \xFE escape. The length 10 is given because the text holds zero bytes: 2 for the mark
    // and 4 units of 2.
    const std::string utf16le(
        "\xFF\xFE"
        "a\0\r\0\n\0\xE9\0",
        10);                                                       // BOM, "a", CR LF, "é"
    const std::string utf16be("\xFE\xFF\0a\0\r\0b", 8);            // BOM, "a", CR, "b"
    // This mark begins with the same two bytes as the UTF-16LE one, so the longer mark has to be
    // tried first. Taken as UTF-16LE, the text would come out with zero characters around the "x".
    const std::string utf32le("\xFF\xFE\0\0x\0\0\0\n\0\0\0", 12);  // BOM, "x", LF
    // The unit 0xD800 has no partner, so it becomes U+FFFD, which is EF BF BD in UTF-8, and the
    // "q" after it survives.
    const std::string broken16("\xFF\xFE\x00\xD8q\0", 6);          // lone high surrogate
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR, LF and CR LF each end a line, and a break at the very end starts no further line. In
    // "mixed", CR ends "a", CR LF ends an empty line, LF ends "b", and the next CR ends another
    // empty line before "c".
    const std::vector<Case> cases = {
        {"lf", "a\nb\n", {"a", "b"}},
        {"crlf", "a\r\nb\r\n\r\nc", {"a", "b", "", "c"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"no break", "only", {"only"}},
        {"empty", "", {}},
        {"just a break", "\n", {""}},
        {"utf8 bom", bom8 + "x\ny", {"x", "y"}},
        {"utf16le bom", utf16le, {"a", "\xC3\xA9"}},
        {"utf16be bom", utf16be, {"a", "b"}},
        {"utf32le bom", utf32le, {"x"}},
        {"lone surrogate", broken16, {"\xEF\xBF\xBDq"}},
        {"bad utf8", "a\xC3(\xFF", {"a\xEF\xBF\xBD(\xEF\xBF\xBD"}},
    };
    std::map<std::string, std::string> files;
    for (const auto& c : cases)
        files[std::string("Text/") + c.name + ".txt"] = c.bytes;
    Install(files);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No encoding is passed here: reading by lines picks it from the mark at the start of the
        // file.
        EXPECT_EQ(PackageLoader::ReadAllLines(std::string("Text/") + c.name + ".txt"), c.lines);
    }
    // Text is decoded with the encoding asked for, a leading mark of it dropped.
    EXPECT_EQ(PackageLoader::ReadAllText("Text/utf8 bom.txt"), "x\ny");
    // Unlike reading by lines, reading as text leaves the line breaks as they are, so CR LF is
    // still there.
    EXPECT_EQ(PackageLoader::ReadAllText("Text/utf16le bom.txt", TextEncoding::UTF16LE), "a\r\n\xC3\xA9");
    EXPECT_EQ(PackageLoader::ReadAllText("Text/utf16be bom.txt", TextEncoding::UTF16BE), "a\rb");
}

TEST_F(PackageLoaderTest, MissingPackageIsLoggedOnEveryAttempt) {
    Install({{"Data/Config.bin", "x"}});
    // Find a logical path whose package was not built.
    std::string absent;
    // One installed file fills one of the 16 possible packages, so most candidates qualify and the
    // search ends quickly.
    for (int i = 0; absent.empty(); ++i) {
        const std::string p = "Missing/" + std::to_string(i);
        if (!PackageLoader::PackageManifest->PackageHash.count(PackageLoader::ResolvePackage(p))) absent = p;
    }
    EXPECT_EQ(PackageLoader::ReadAllBytes(absent), std::nullopt);
    EXPECT_FALSE(PackageLoader::HasFile(absent));
    EXPECT_EQ(PackageLoader::ReadAllText(absent), std::nullopt);
    // Three calls give three lines, so a failed lookup is not remembered.
    EXPECT_EQ(CountLines(FindLine(absent)), 3);
}

TEST_F(PackageLoaderTest, ManifestRefusesTamperedAndUnlistedPackages) {
    Install({{"Data/Config.bin", "config"}, {"Locales/en.json", "{}"}});
    // The two files must sit in different packages; otherwise both kinds of damage would hit one
    // file and their log lines could not be counted apart.
    ASSERT_NE(PackageLoader::ResolvePackage("Data/Config.bin"),
              PackageLoader::ResolvePackage("Locales/en.json"));

    // Tampered: one flipped byte in the stored file.
    const auto tampered = PackageFile("Data/Config.bin", m_persistent.Path());
    auto bytes = Vorlin::VFS::ReadAllBytes(tampered.string());
    // Flipping a bit is certain to change the byte, whatever it held, while the manifest keeps the
    // hash of the untouched file.
    bytes[bytes.size() / 2] ^= 0x01;
    Vorlin::VFS::WriteAllBytes(tampered.string(), bytes);
    // Unlisted: the manifest in force does not name the package.
    PackageLoader::PackageManifest->PackageHash.erase(PackageLoader::ResolvePackage("Locales/en.json"));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_EQ(PackageLoader::ReadAllBytes("Data/Config.bin"), std::nullopt);
        EXPECT_FALSE(PackageLoader::HasFile("Locales/en.json"));
        // Nothing is cached: each attempt checks again.
        EXPECT_EQ(CountLines(VerifyLine("Data/Config.bin")), attempt);
        EXPECT_EQ(CountLines(VerifyLine("Locales/en.json")), attempt);
    }

    // Without a manifest in force nothing is compared.
    PackageLoader::PackageManifest.reset();
    // This package was refused a moment ago for being unlisted. Its file is intact, so it opens
    // once there is no list to consult.
    EXPECT_TRUE(PackageLoader::HasFile("Locales/en.json"));
}

TEST_F(PackageLoaderTest, PackageModeOffReadsTheReadOnlyFolderUnchecked) {
    PackageConfig::EnablePackageMode = false;
    Pack(m_readOnly.Path(), {{"Scripts/main.lua", "return 1"}});
    // A manifest that disagrees with everything: ignored, since none is in force with package mode off.
    auto manifest = std::make_shared<PackageManifest>();
    // An empty manifest would refuse this package as unlisted if it were consulted, so the
    // successful read below shows that it is not.
    PackageLoader::PackageManifest = manifest;

    EXPECT_EQ(PackageLoader::PackageRoot(), m_readOnly.Str() + "/Packages");
    EXPECT_EQ(PackageLoader::ReadAllText("Scripts/main.lua"), "return 1");
    EXPECT_EQ(CountLines("PackageLoader"), 0);
}

TEST_F(PackageLoaderTest, OpenPackagesAreCachedUntilReset) {
    // Pick two files in one package and one in another.
    std::vector<std::string> same;
    std::string other;
    const std::string first = "Scripts/a0.lua";
    // Runs until there is one path that shares the package of the first file and one that does
    // not. Which paths these are depends on the salt, so they are searched for instead of being
    // written down.
    for (int i = 1; same.size() < 1 || other.empty(); ++i) {
        const std::string p = "Scripts/a" + std::to_string(i) + ".lua";
        if (PackageLoader::ResolvePackage(p) == PackageLoader::ResolvePackage(first))
            same.push_back(p);
        else if (other.empty())
            other = p;
    }
    Install({{first, "1"}, {same[0], "2"}, {other, "3"}});
    // These two calls open both packages while their files still exist; the removal below depends
    // on that.
    ASSERT_TRUE(PackageLoader::HasFile(first));
    ASSERT_TRUE(PackageLoader::HasFile(other));
    // The first character of the split hash is the key for an open package, so equal results mean
    // both paths are served by one archive.
    EXPECT_EQ(PackageLoader::FindZipFile(PackageConfig::HashPath(first, true)[0]),
              PackageLoader::FindZipFile(PackageConfig::HashPath(same[0], true)[0]));

    // Once open, a package is read from memory: its file may go away.
    std::filesystem::remove(PackageFile(first, m_persistent.Path()));
    std::filesystem::remove(PackageFile(other, m_persistent.Path()));
    EXPECT_EQ(PackageLoader::ReadAllText(same[0]), "2");
    EXPECT_EQ(PackageLoader::ReadAllText(other), "3");

    // Reset(name) closes that one package only.
    PackageLoader::Reset(PackageLoader::ResolvePackage(first));
    PackageLoader::Reset("0000000000000000000000000000000000000000");  // not open: nothing happens
    // The closed package has to be opened from disk again, and its file is gone. The other package
    // is still in memory and goes on answering.
    EXPECT_EQ(PackageLoader::ReadAllText(same[0]), std::nullopt);
    EXPECT_EQ(CountLines(FindLine(first)), 1);
    EXPECT_EQ(PackageLoader::ReadAllText(other), "3");

    // Reset() closes everything; the next read opens and checks again.
    PackageLoader::Reset();
    EXPECT_EQ(PackageLoader::ReadAllText(other), std::nullopt);
    EXPECT_EQ(CountLines(FindLine(other)), 1);
}

TEST_F(PackageLoaderTest, StoreOfAnotherAppVersionIsNotFound) {
    Install({{"Data/Config.bin", "old"}});
    EXPECT_TRUE(PackageLoader::HasFile("Data/Config.bin"));

    engine::Application::SetVersion("1.2.4");
    PackageConfigBuilder::RefreshHashSalt();
    // The package opened under the old salt is dropped, so the next call has to look on disk.
    // There the file still bears its old name, and the new salt asks for a different one.
    PackageLoader::Reset();
    EXPECT_FALSE(PackageLoader::HasFile("Data/Config.bin"));
    EXPECT_EQ(CountLines(FindLine("Data/Config.bin")), 1);
}

TEST_F(PackageLoaderTest, PackageThatIsNoZipIsAnErrorAndNotCached) {
    Install({{"Data/Config.bin", "x"}});
    const auto file = PackageFile("Data/Config.bin", m_persistent.Path());
    // The empty file is a case of its own: it has a valid MD5 and gets past the manifest check,
    // yet holds no archive.
    for (const std::string& content : {std::string("not a zip at all"), std::string()}) {
        SCOPED_TRACE(content.size());
        Vorlin::VFS::WriteAllBytes(file.string(), Bytes(content));
        PackageLoader::PackageManifest->PackageHash[file.filename().string()] =
            Vorlin::Hash::MD5Sum(Bytes(content));
        EXPECT_THROW(PackageLoader::ReadAllBytes("Data/Config.bin"), PackageError);
        // The second call must throw as well. Had the failed open left something in the cache,
        // this call could return a plain answer instead.
        EXPECT_THROW(PackageLoader::HasFile("Data/Config.bin"), PackageError);
    }
    // A truncated archive (its directory cut off) does not open either.
    Install({{"Data/Config.bin", std::string(5000, 'z')}});
    // The record that ends a zip takes 22 bytes when it carries no comment, so cutting 30 removes
    // it together with the last 8 bytes of the directory.
    EditArchive("Data/Config.bin", [](auto& zip) { zip.resize(zip.size() - 30); });
    EXPECT_THROW(PackageLoader::ReadAllBytes("Data/Config.bin"), PackageError);
}

// Offsets into the only entry of a one-file archive: local header at 0, central header found by signature.
std::size_t CentralHeader(const std::vector<std::uint8_t>& zip) {
    for (std::size_t i = zip.size() - 22; i-- > 0;) {
        if (zip[i] == 0x50 && zip[i + 1] == 0x4B && zip[i + 2] == 0x01 && zip[i + 3] == 0x02) return i;
    }
    return 0;
}
// Writes the lowest byte first, as zip headers store numbers. The four bytes from `at` on must lie
// inside the buffer.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is made unsigned before the shift; as a plain int, a value of 0x80 or more
    // would be shifted into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST_F(PackageLoaderTest, DamagedEntryIsAnErrorNeverAnOverread) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> edit;
    };
    // Turns a rule for the size into an edit of the archive. The uncompressed size is stored at
    // offset 22 of the local header and at offset 24 of the central one, and both get the same new
    // value, so the headers agree with each other and disagree just with the data.
    auto setSize = [](std::uint32_t (*size)(std::uint32_t)) {
        return [size](std::vector<std::uint8_t>& zip) {
            const std::size_t central = CentralHeader(zip);
            const std::uint32_t declared = Get32(zip, central + 24);
            Put32(zip, 22, size(declared));  // local header
            Put32(zip, central + 24, size(declared));
        };
    };
    // The first edit hits offset 270, beyond the 30-byte fixed part of the local header and the
    // entry name, so it changes compressed data. The sizes off by one check that the declared
    // length must match exactly, in both directions.
    const std::vector<Case> cases = {
        {"flipped compressed byte", [](auto& zip) { zip[30 + 40 + 200] ^= 0x55; }},
        {"flipped crc",
         [](auto& zip) {
             // The CRC lies at offset 14 of the local header and 16 of the central one. Changing
             // both alike leaves the content itself as the thing that does not match.
             const std::size_t central = CentralHeader(zip);
             Put32(zip, 14, Get32(zip, 14) ^ 1);
             Put32(zip, central + 16, Get32(zip, central + 16) ^ 1);
         }},
        {"declared size huge", setSize([](std::uint32_t) { return 0xFFFFFFF0u; })},
        {"declared size one more", setSize([](std::uint32_t s) { return s + 1; })},
        {"declared size one less", setSize([](std::uint32_t s) { return s - 1; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage of the previous case sits in an entry, so its archive may have opened and
        // still be held in memory. Without the reset, this round could read that one instead of
        // its own.
        PackageLoader::Reset();
        // Varied content that deflate cannot shrink to nothing.
        std::string content;
        // The unsigned product wraps and the remainder spreads the values below 1000003, so the
        // text begins "0,427799," and has no simple repetition.
        for (int i = 0; i < 4000; ++i)
            content += std::to_string(i * 2654435761u % 1000003) + ",";
        Install({{"Data/Config.bin", content}});
        EditArchive("Data/Config.bin", c.edit);
        EXPECT_THROW(PackageLoader::ReadAllBytes("Data/Config.bin"), PackageError);
    }
}

TEST_F(PackageLoaderTest, ManifestFormatIsStrict) {
    // A package name is 40 lowercase hex digits and a package hash 32, so these two are the
    // plainest valid values.
    const std::string name(40, 'a');
    const std::string hash(32, 'b');
    const auto good =
        PackageManifest::Parse(R"({"AppVersion": "1.0.0", "Version": "1.0.0.1", "PackageHash": {")" + name +
                               R"(": ")" + hash + R"("}})");
    EXPECT_EQ(good.AppVersion, "1.0.0");
    EXPECT_EQ(good.Version, "1.0.0.1");
    EXPECT_EQ(good.PackageHash.at(name), hash);
    // Writing the manifest out and parsing it again must give the same table.
    EXPECT_EQ(PackageManifest::Parse(good.ToJson()).PackageHash, good.PackageHash);

    // The first two are not JSON objects, and the others break one rule apiece: a required member
    // missing or of the wrong type, a package name that is a path or in upper case, a hash that is
    // too short or not text.
    const std::vector<std::string> bad = {
        "",
        "[]",
        R"({"Version": "1.0", "PackageHash": {}})",
        R"({"AppVersion": 1, "Version": "1.0", "PackageHash": {}})",
        R"({"AppVersion": "1.0", "Version": "1.0", "PackageHash": []})",
        R"({"AppVersion": "1.0", "Version": "1.0", "PackageHash": {"../../etc/passwd": ")" + hash + R"("}})",
        R"({"AppVersion": "1.0", "Version": "1.0", "PackageHash": {")" + std::string(40, 'A') + R"(": ")" +
            hash + R"("}})",
        R"({"AppVersion": "1.0", "Version": "1.0", "PackageHash": {")" + name + R"(": "xyz"}})",
        R"({"AppVersion": "1.0", "Version": "1.0", "PackageHash": {")" + name + R"(": 5}})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(PackageManifest::Parse(text), ManifestError);
    }
}

TEST_F(PackageLoaderTest, WriterRefusesUnsafeOrCollidingPaths) {
    // Refused are the empty path, a leading slash of either kind, a drive letter, and ".." as a
    // whole segment with either separator.
    for (const char* path : {"", "/etc/passwd", "\\share", "C:/x", "a/../b", "..", "a\\..\\b"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(PackageWriter::CheckLogicalPath(path).empty());
        PackageWriter writer;
        EXPECT_THROW(writer.AddFile(path, {}), PackageError);
    }
    // An empty answer means the path is accepted. Two dots inside a longer name do not count as a
    // step up.
    EXPECT_EQ(PackageWriter::CheckLogicalPath("a..b/c.txt"), "");

    PackageWriter writer;
    writer.AddFile("Data/x", Bytes("1"));
    // Both spellings lead to the same hashed name. AddFile takes them, and the collision comes to
    // light when the packages are built.
    writer.AddFile("Data\\x", Bytes("2"));
    EXPECT_THROW(writer.Build(), PackageError);
}

TEST_F(PackageLoaderTest, WriterOutputIsReproducibleAndDropsStalePackages) {
    const auto first = Pack(m_readOnly.Path(), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    const auto again = Pack(m_readOnly.Path(), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    // The manifest holds an MD5 per package file, so equal tables mean that the same input gave
    // the same packages.
    EXPECT_EQ(first.PackageHash, again.PackageHash);

    const auto fewer = Pack(m_readOnly.Path(), {{"a", "1"}});
    std::size_t files = 0;
    for (const auto& f : std::filesystem::directory_iterator(m_readOnly.Path() / "Packages")) {
        EXPECT_TRUE(fewer.PackageHash.count(f.path().filename().string())) << f.path();
        ++files;
    }
    // The loop shows that the files present are listed, and the equal count shows that nothing
    // listed is missing. Together they rule out leftovers from the larger set packed before.
    EXPECT_EQ(files, fewer.PackageHash.size());

    std::string text, hash;
    ASSERT_TRUE(std::getline(std::ifstream(m_readOnly.Path() / "Packages.manifest.hash"), hash));
    // The file beside the manifest holds the MD5 of the manifest as written to disk, on its first
    // line.
    EXPECT_EQ(hash, Vorlin::Hash::FileMD5((m_readOnly.Path() / "Packages.manifest").string()));
    EXPECT_EQ(PackageManifest::Load((m_readOnly.Path() / "Packages.manifest").string()).PackageHash,
              fewer.PackageHash);
}

}  // namespace
