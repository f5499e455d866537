// Opening a package (read, MD5 against the manifest, descramble, zip directory) against the floor of the
// same steps done bare in the same run; and a cached read of a small file against inflating it alone.
#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "framework/crypto/RC4.h"
#include "framework/io/Hash.h"
#include "framework/io/VFS.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageWriter.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace Vorlin;
using namespace Vorlin::Package;

namespace {

constexpr std::size_t kPackageBytes = 20u << 20;
constexpr std::size_t kFileBytes = 100u << 10;
constexpr std::size_t kSmallBytes = 1024;

struct Fixture {
    vtest::TempDir tmp;
    fs::path root = tmp.Path();
    char digit = 0;
    std::string packageName;
    std::string packageFile;
    std::string smallPath;
    std::vector<std::uint8_t> small;
    std::vector<std::uint8_t> smallDeflated;

    Fixture() {
        std::ofstream(root / BuildSettings::kFileName)
            << R"({"AppVersion": "1.0.0", "HashSaltPrefix": "benchsalt"})";
        BuildSettings::SetPath((root / BuildSettings::kFileName).string());
        engine::Application::SetPersistentDataPath(root);
        PackageConfigBuilder::RefreshHashSalt();

        // Files that all land in the package of digit '0', random so the stored package is ~20 MB.
        std::mt19937 rng(7);
        PackageWriter writer;
        digit = '0';
        std::size_t total = 0;
        for (int i = 0; total < kPackageBytes; ++i) {
            const std::string path = "Bench/f" + std::to_string(i) + ".bin";
            if (PackageConfig::HashPath(path, true)[0] != digit) continue;
            std::vector<std::uint8_t> bytes(kFileBytes);
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(rng());
            writer.AddFile(path, std::move(bytes));
            total += kFileBytes;
        }
        // A small text file (lua-like, compressible) in the same package.
        for (int i = 0; smallPath.empty(); ++i) {
            const std::string path = "Scripts/small" + std::to_string(i) + ".lua";
            if (PackageConfig::HashPath(path, true)[0] == digit) smallPath = path;
        }
        std::string text;
        while (text.size() < kSmallBytes)
            text += "local x = " + std::to_string(text.size()) + " -- a line of script\n";
        text.resize(kSmallBytes);
        small.assign(text.begin(), text.end());
        writer.AddFile(smallPath, small);

        const auto manifest = writer.Write(root.string(), "1.0.0", "1.0.0.1");
        PackageLoader::PackageManifest = std::make_shared<PackageManifest>(manifest);
        packageName = PackageConfig::HashPath(std::string(1, digit), false);
        packageFile = (root / "Packages" / packageName).string();

        uLongf size = compressBound(small.size());
        smallDeflated.resize(size);
        compress2(smallDeflated.data(), &size, small.data(), small.size(), Z_DEFAULT_COMPRESSION);
        smallDeflated.resize(size);
    }
    // The loader's own statics may be gone by now (this object is a static too): only the folder goes,
    // with the temporary folder.
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_OpenPackage(benchmark::State& state) {
    auto& f = F();
    for (auto _ : state) {
        PackageLoader::Reset();
        benchmark::DoNotOptimize(PackageLoader::FindZipFile(f.digit));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fs::file_size(f.packageFile));
}
BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond);

// The floor: the same file read, MD5, RC4 and libzip's own open of the plain archive, nothing else.
void BM_OpenFloor_ReadMD5RC4Zip(benchmark::State& state) {
    auto& f = F();
    const std::string password = PackageConfig::PackagePassword(f.packageName);
    for (auto _ : state) {
        auto bytes = VFS::ReadAllBytes(f.packageFile);
        benchmark::DoNotOptimize(Hash::MD5Sum(bytes));
        Crypto::RC4 rc4(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(password.data()),
                                                      password.size()));
        rc4.XORKeyStream(bytes, bytes);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
        benchmark::DoNotOptimize(za);
        if (za)
            zip_discard(za);
        else
            zip_source_free(src);
        zip_error_fini(&error);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fs::file_size(f.packageFile));
}
BENCHMARK(BM_OpenFloor_ReadMD5RC4Zip)->Unit(benchmark::kMillisecond);

void BM_CachedSmallRead(benchmark::State& state) {
    auto& f = F();
    PackageLoader::Reset();
    if (!PackageLoader::HasFile(f.smallPath)) state.SkipWithError("small file missing");
    for (auto _ : state)
        benchmark::DoNotOptimize(PackageLoader::ReadAllBytes(f.smallPath));
}
BENCHMARK(BM_CachedSmallRead)->Unit(benchmark::kMicrosecond);

// Reference: inflating the same 1 KB alone with zlib.
void BM_SmallInflateFloor(benchmark::State& state) {
    auto& f = F();
    std::vector<std::uint8_t> out(f.small.size());
    for (auto _ : state) {
        uLongf size = out.size();
        uncompress(out.data(), &size, f.smallDeflated.data(), f.smallDeflated.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SmallInflateFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
