/*
 * Checks the RC4 stream cipher against known vectors, against Nettle's arcfour and against itself.
 * An RC4 object keeps its position in the key stream between calls, so the tests build a new
 * object from the same key whenever they need the stream from its start. They also check that
 * empty and refused calls leave that position alone.
 */
#include "framework/crypto/RC4.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>
#include <nettle/arcfour.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using Vorlin::Crypto::RC4;

namespace {

using vtest::Bytes;
using vtest::FromHex;

}  // namespace

TEST(RC4Test, PublishedVectors) {
    struct Case {
        std::vector<std::uint8_t> key, plain;
        std::string cipherHex;
    };
    const std::vector<Case> cases = {
        {Bytes("Key"), Bytes("Plaintext"), "bbf316e8d940af0ad3"},
        {Bytes("Wiki"), Bytes("pedia"), "1021bf0420"},
        {Bytes("Secret"), Bytes("Attack at dawn"), "4543cb48deea40ac797757fb1333"},
        // RFC 6229, key stream from offset 0 (plaintext of zeros).
        {FromHex("0102030405"), std::vector<std::uint8_t>(16), "b2396305f03dc027ccc3524a0a1118a8"},
        {FromHex("0102030405060708"), std::vector<std::uint8_t>(16), "97ab8a1bf0afb96132f2f67258da15a8"},
    };
    for (const auto& c : cases) {
        RC4 rc4(c.key);
        EXPECT_EQ(rc4.XORKeyStream(c.plain), FromHex(c.cipherHex)) << c.cipherHex;
        // Decryption is the same XOR, but rc4 has already moved on, so a second object has to
        // start the key stream again.
        RC4 back(c.key);
        EXPECT_EQ(back.XORKeyStream(FromHex(c.cipherHex)), c.plain);
    }
}

TEST(RC4Test, SplitCallsEqualOneCallAndInputStaysUnchanged) {
    const auto key = Bytes("session-key");
    const auto data = Bytes("123456789");
    RC4 whole(key), split(key);
    const auto one = whole.XORKeyStream(data);
    auto a = split.XORKeyStream(std::span(data).first(4));
    // Continues at key stream byte 4; a restart at byte 0 would make the last five bytes differ
    // from the single call.
    const auto b = split.XORKeyStream(std::span(data).subspan(4));
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(a, one);
    EXPECT_EQ(data, Bytes("123456789"));

    // An empty call neither fails nor advances the stream.
    RC4 x(key), y(key);
    EXPECT_TRUE(x.XORKeyStream(std::vector<std::uint8_t>{}).empty());
    EXPECT_EQ(x.XORKeyStream(data), y.XORKeyStream(data));
}

TEST(RC4Test, MatchesNettleArcfourOnRandomKeys) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Key lengths run from 1 to 256 bytes and data lengths from 0 to 2999, so empty data can
        // occur too.
        std::vector<std::uint8_t> key(1 + rng() % 256), data(rng() % 3000);
        for (auto& k : key)
            k = rng();
        for (auto& d : data)
            d = rng();
        arcfour_ctx ctx;
        arcfour_set_key(&ctx, key.size(), key.data());
        std::vector<std::uint8_t> expect(data.size());
        arcfour_crypt(&ctx, data.size(), expect.data(), data.data());

        RC4 rc4(key);
        std::vector<std::uint8_t> inPlace = data;
        // Input and output are the same buffer here, so each byte has to be read before it is
        // overwritten. data itself stays intact as the source of expect.
        rc4.XORKeyStream(inPlace, inPlace);
        ASSERT_EQ(inPlace, expect) << "key length " << key.size();
    }
}

TEST(RC4Test, BadArguments) {
    EXPECT_THROW(RC4(std::vector<std::uint8_t>{}), std::invalid_argument);
    RC4 rc4(Bytes("k"));
    std::vector<std::uint8_t> in(4), out(3);
    // Four input bytes do not fit in three output bytes, so the call is refused.
    EXPECT_THROW(rc4.XORKeyStream(in, out), std::invalid_argument);
    // The failed call did not advance the stream.
    RC4 fresh(Bytes("k"));
    // in is all zeros, so both results are the bare key stream, and a single byte used up by the
    // failed call would shift one against the other.
    EXPECT_EQ(rc4.XORKeyStream(in), fresh.XORKeyStream(in));
}
