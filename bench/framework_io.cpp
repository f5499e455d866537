// FileHash (open, stream through MD5, hex) against a bare nettle MD5 loop over the same bytes in memory.
#include "framework/io/Hash.h"
#include "framework/io/Util.h"
#include "framework/io/VFS.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <nettle/md5.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct HashFile {
    vtest::TempDir tmp;
    std::string path = (tmp.Path() / "hashed.bin").string();
    std::vector<std::uint8_t> bytes;
    explicit HashFile(std::size_t n) : bytes(vtest::NoiseBytes(n)) {
        Vorlin::VFS::WriteAllBytes(path, bytes);
    }
};

void BM_VFS_FileHash(benchmark::State& state) {
    HashFile file(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Vorlin::VFS::FileHash(file.path));
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

// The reference: nettle's MD5 over the same bytes already in memory (no file, no hex).
void BM_NettleMD5(benchmark::State& state) {
    const auto bytes = vtest::NoiseBytes(state.range(0));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, bytes.size(), bytes.data());
        md5_digest(&ctx, sizeof digest, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The floor of hashing a file by path: the fewest system calls that can read it (open, one read of the
// known size, close) and nettle's MD5, nothing else. Between it and BM_NettleMD5 is the system's own cost.
void BM_SyscallsAndNettleMD5(benchmark::State& state) {
    HashFile file(state.range(0));
    std::vector<std::uint8_t> buffer(file.bytes.size());
    std::uint8_t digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd >= 0 ? ::read(fd, buffer.data(), buffer.size()) : -1;
        if (fd >= 0) ::close(fd);
        if (n != static_cast<ssize_t>(buffer.size())) return state.SkipWithError("short read");
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, buffer.size(), buffer.data());
        md5_digest(&ctx, sizeof digest, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void BM_Hash_MD5Sum(benchmark::State& state) {
    const auto bytes = vtest::NoiseBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Vorlin::Hash::MD5Sum(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Util_GZipCompress(benchmark::State& state) {
    auto bytes = vtest::NoiseBytes(state.range(0));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] &= 0x0f;  // compressible, like log text
    for (auto _ : state)
        benchmark::DoNotOptimize(Vorlin::Util::GZipCompress(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

BENCHMARK(BM_VFS_FileHash)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_NettleMD5)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_SyscallsAndNettleMD5)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Hash_MD5Sum)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Util_GZipCompress)->Arg(1 << 20);
