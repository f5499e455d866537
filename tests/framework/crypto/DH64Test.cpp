/*
 * Checks the modular arithmetic of DH64 and the key exchange built on it. A slow reference
 * multiplier that needs no 128-bit type is compared with MulModP on edge and random operands, then
 * serves to check PowModP by repeated multiplication. The remaining tests cover values that can be
 * worked out by hand, refusal of zero, and both sides arriving at the same secret.
 */
#include "framework/crypto/DH64.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

using Vorlin::Crypto::DH64;

namespace {

constexpr std::uint64_t kP = DH64::p;

// The bitwise double-and-add that stays within 64-bit words; the 128-bit product must agree with it.
std::uint64_t AddModP(std::uint64_t x, std::uint64_t y) {
    // Both operands must be below kP. Comparing with kP - y avoids computing a sum that could
    // overflow: for x = kP - 1 and y = 2, x is not below kP - 2, so the result is x - (kP - 2) =
    // 1.
    return x < kP - y ? x + y : x - (kP - y);
}

std::uint64_t MulModPDoubleAndAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    // Adds a times each set bit of b: for b = 5, the sum takes a and then 4a.
    while (b != 0) {
        if (b & 1u) sum = AddModP(sum, a);
        b >>= 1;
        // When doubling reaches kP, adding 59 and letting the word wrap at 2^64 equals subtracting
        // kP, which is 2^64 - 59. For a = kP - 1 this gives kP - 2.
        a = a < kP - a ? 2 * a : 2 * a + 59;
    }
    return sum;
}

std::string Message(std::uint64_t a, std::uint64_t b) {
    try {
        DH64::SafePowModP(a, b);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(DH64Test, MulModPMatchesDoubleAndAdd) {
    const std::uint64_t edges[] = {0,
                                   1,
                                   2,
                                   3,
                                   58,
                                   59,
                                   60,
                                   1ull << 32,
                                   (1ull << 63) - 1,
                                   1ull << 63,
                                   (1ull << 63) + 1,
                                   kP / 2,
                                   kP / 2 + 1,
                                   kP - 3,
                                   kP - 2,
                                   kP - 1};
    for (auto a : edges)
        for (auto b : edges)
            EXPECT_EQ(DH64::MulModP(a, b), MulModPDoubleAndAdd(a, b)) << a << " * " << b;

    // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        // Mix full-width values with small and near-p ones, where the doubling wraps.
        std::uint64_t a = rng() % kP, b = rng() % kP;
        // Puts a in the top 65536 values below kP; the next line keeps b under 65536 in another
        // quarter of the rounds.
        if (i % 4 == 1) a = kP - 1 - (a & 0xffff);
        if (i % 4 == 2) b &= 0xffff;
        ASSERT_EQ(DH64::MulModP(a, b), MulModPDoubleAndAdd(a, b)) << a << " * " << b;
    }
}

TEST(DH64Test, EdgeValues) {
    // kP - 1 acts as -1, so its square is 1, and twice it is -2, that is kP - 2.
    EXPECT_EQ(DH64::MulModP(kP - 1, kP - 1), 1u);
    EXPECT_EQ(DH64::MulModP(kP - 1, 2), kP - 2);
    EXPECT_EQ(DH64::PublicKey(1), 5u);
    EXPECT_EQ(DH64::PublicKey(2), 25u);
    EXPECT_EQ(DH64::PowModP(DH64::g, kP - 1), 1u);  // Fermat
    for (std::uint64_t x :
         {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{12345}, kP - 2, ~std::uint64_t{0}})
        EXPECT_EQ(DH64::Secret(x, 1), 1u) << x;
    // A peer value of p + 1 is reduced to 1 before the power.
    EXPECT_EQ(DH64::Secret(987654321, kP + 1), 1u);
    // The peer value reduces to 2, and 2 cubed is 8.
    EXPECT_EQ(DH64::Secret(3, kP + 2), 8u);
}

TEST(DH64Test, ZeroBaseOrExponentThrows) {
    EXPECT_EQ(Message(0, 7), "must great than zero");
    EXPECT_EQ(Message(7, 0), "must great than zero");
    EXPECT_THROW(DH64::PublicKey(0), std::invalid_argument);
    EXPECT_THROW(DH64::Secret(5, 0), std::invalid_argument);
}

TEST(DH64Test, PowModPMatchesRepeatedMultiplication) {
    std::uint64_t r = 1;
    for (std::uint64_t b = 1; b <= 300; ++b) {
        // r holds the base to the power b after this line, so each exponent costs one reference
        // multiplication.
        r = MulModPDoubleAndAdd(r, 0x123456789abcdefull);
        ASSERT_EQ(DH64::PowModP(0x123456789abcdefull, b), r) << b;
    }
}

TEST(DH64Test, SharedSecretIsSymmetricAndKeysAreInRange) {
    for (int i = 0; i < 200; ++i) {
        const auto x = DH64::PrivateKey(), y = DH64::PrivateKey();
        ASSERT_GE(x, 2u);
        ASSERT_LE(x, kP - 2);
        const auto X = DH64::PublicKey(x), Y = DH64::PublicKey(y);
        ASSERT_EQ(DH64::Secret(x, Y), DH64::Secret(y, X));
    }
    EXPECT_NE(DH64::PrivateKey(), DH64::PrivateKey());
}
