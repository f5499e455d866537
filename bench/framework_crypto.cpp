// RC4 against nettle's ARCFOUR on the same buffers, and whole DH64 key exchanges.
#include "framework/crypto/DH64.h"
#include "framework/crypto/RC4.h"
#include "support/Bytes.h"

#include <benchmark/benchmark.h>
#include <nettle/arcfour.h>

#include <cstdint>
#include <vector>

namespace {

const std::vector<std::uint8_t> kKey = {1, 2, 3, 4, 5, 6, 7, 8};

void BM_RC4_XORKeyStream(benchmark::State& state) {
    auto data = vtest::NoiseBytes(state.range(0));
    std::vector<std::uint8_t> out(data.size());
    Vorlin::Crypto::RC4 rc4(kKey);
    for (auto _ : state) {
        rc4.XORKeyStream(data, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// The reference: nettle's routine over the same bytes.
void BM_NettleArcfour(benchmark::State& state) {
    auto data = vtest::NoiseBytes(state.range(0));
    std::vector<std::uint8_t> out(data.size());
    arcfour_ctx ctx;
    arcfour_set_key(&ctx, kKey.size(), kKey.data());
    for (auto _ : state) {
        arcfour_crypt(&ctx, data.size(), out.data(), data.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// The allocating form the session uses per message.
void BM_RC4_XORKeyStreamNewArray(benchmark::State& state) {
    auto data = vtest::NoiseBytes(state.range(0));
    Vorlin::Crypto::RC4 rc4(kKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(rc4.XORKeyStream(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}

// One side's whole share of an exchange: draw a key, publish, derive the secret from the peer's value.
void BM_DH64_Exchange(benchmark::State& state) {
    using Vorlin::Crypto::DH64;
    const auto peerPublic = DH64::PublicKey(0x1234567890abcdefull);
    for (auto _ : state) {
        const auto priv = DH64::PrivateKey();
        benchmark::DoNotOptimize(DH64::PublicKey(priv));
        benchmark::DoNotOptimize(DH64::Secret(priv, peerPublic));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DH64_PowModP(benchmark::State& state) {
    using Vorlin::Crypto::DH64;
    std::uint64_t e = 0xfedcba9876543210ull;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DH64::PowModP(DH64::g, e));
        ++e;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_RC4_XORKeyStream)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_NettleArcfour)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_RC4_XORKeyStreamNewArray)->Arg(64)->Arg(4096);
BENCHMARK(BM_DH64_Exchange);
BENCHMARK(BM_DH64_PowModP);
