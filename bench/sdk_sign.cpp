// Signing an account request body (its values gathered in member order, sorted by UTF-16 code unit with the
// key, joined, MD5 as upper-case hex) against the bare MD5 of the same joined text.
#include "sdk/AccountCrypto.h"

#include <benchmark/benchmark.h>
#include <nettle/md5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";

// The ten members of a session request, as the client builds them.
nlohmann::ordered_json Body() {
    nlohmann::ordered_json j;
    j["gameid"] = "00000000-0000-0000-0000-000000000001";
    j["nonce"] = "12345678";
    j["timestamp"] = 1700000000;
    j["userid"] = "10001234";
    j["token"] = "abcd-ef12-3456-7890-aaaa";
    j["player_id"] = "player-0001";
    j["Gameid"] = "00000000-0000-0000-0000-000000000001";
    j["name"] = "\xE5\xBC\xA0\xE4\xB8\x89";
    j["bt"] = 120;
    j["ct"] = 0;
    return j;
}

void BM_SignTenMemberBody(benchmark::State& state) {
    const auto body = Body();
    for (auto _ : state) {
        std::vector<std::string> values;
        values.reserve(body.size());
        for (const auto& [name, value] : body.items())
            values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
        benchmark::DoNotOptimize(Sdk::AccountCrypto::Sign(std::move(values), kGameKey));
    }
    state.SetItemsProcessed(state.iterations());
}

// The reference: only the digest of the text the signature hashes, already joined.
void BM_BareMd5OfJoinedText(benchmark::State& state) {
    const auto body = Body();
    std::vector<std::string> values;
    for (const auto& [name, value] : body.items())
        values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    values.push_back(kGameKey);
    std::sort(values.begin(), values.end());  // ASCII here: byte order is the code-unit order
    std::string joined;
    for (const auto& v : values) {
        if (!joined.empty()) joined += '&';
        joined += v;
    }
    std::uint8_t digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, joined.size(), reinterpret_cast<const std::uint8_t*>(joined.data()));
        md5_digest(&ctx, sizeof digest, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_SignTenMemberBody);
BENCHMARK(BM_BareMd5OfJoinedText);
