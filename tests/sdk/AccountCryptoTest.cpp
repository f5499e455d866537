/*
 * Checks the signing, text ordering, reply decryption and identity number rules against fixed
 * vectors and against independent implementations. Signatures and ciphertexts are also made by the
 * fake account service, so client and peer have to agree on them. The ordering tests compare UTF-8
 * input with real UTF-16 units, once by hand-picked pairs and once by seeded random texts. The
 * failure tests look at the error text as well as the result. No test here starts a server or
 * shares changing state.
 */
#include "sdk/AccountCrypto.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "peers/AccountServicePeer.h"
#include "sdk/AppService.h"

namespace {

using Sdk::AccountCrypto;

// The same eight bytes as the hex text "0102030405060708" that the peer's cipher is given below.
const AccountCrypto::Iv kIv = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr const char* kGameKey = "0123456789abcdef0123456789abcdef";

TEST(AccountCryptoTest, SignatureVectorSortsTheValuesWithTheKeyAndIgnoresNames) {
    // The values of a login body in member order; the empty icon sorts first, so the text starts with "&".
    const std::vector<std::string> values = {"00000000-0000-0000-0000-000000000001",
                                             "12345678",
                                             "1700000000",
                                             "device-abc-1234567",
                                             "1",
                                             "tester",
                                             ""};
    // The signed text is the values and the key together, sorted and joined with "&"; its MD5 is
    // written in upper-case hex. The joined text is spelled out in the MD5Hash check below, where
    // the key stands second among the non-empty parts because it starts with "01".
    EXPECT_EQ(AccountCrypto::Sign(values, kGameKey), "AB1A7589DEFE191799E3B1E63628701B");
    // Sorting makes the order of arrival irrelevant, so the reversed list must give the same
    // signature.
    std::vector<std::string> reordered(values.rbegin(), values.rend());  // other members, same values
    EXPECT_EQ(AccountCrypto::Sign(reordered, kGameKey), "AB1A7589DEFE191799E3B1E63628701B");
    EXPECT_EQ(
        AccountCrypto::MD5Hash("&00000000-0000-0000-0000-000000000001&0123456789abcdef0123456789abcdef&1&"
                               "12345678&1700000000&device-abc-1234567&tester"),
        "AB1A7589DEFE191799E3B1E63628701B");
    EXPECT_EQ(Sdk::AppService::MD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(vtest::AccountServicePeer::SignValues(values, kGameKey), "AB1A7589DEFE191799E3B1E63628701B");
    // The inner catch inspects the message and rethrows, so that EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        {
            try {
                AccountCrypto::EncryptParam(nullptr);
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("paramList"), std::string::npos);
                throw;
            }
        },
        std::invalid_argument);
}

TEST(AccountCryptoTest, OrdinalOrderIsByUtf16CodeUnit) {
    struct Case {
        const char* a;
        const char* b;
    };
    // The first pair is the hard one. U+1F600 starts with the unit D83D in UTF-16, which is below
    // FF21, while its first UTF-8 byte F0 is above EF. A plain byte comparison would therefore
    // order it wrongly.
    const Case less[] = {
        {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1"},  // U+1F600 before U+FF21: its UTF-8 bytes say the opposite
        {"ab", "abc"},                         // a prefix first
        {"", "0"},
        {"B", "a"},  // upper case first: code units, no culture
        {"1700000000", "device"},
        {"\xE4\xB8\xAD", "\xEF\xBC\xA1"},  // U+4E2D before U+FF21
    };
    for (const Case& c : less) {
        EXPECT_LT(AccountCrypto::OrdinalCompare(c.a, c.b), 0) << c.a << " / " << c.b;
        EXPECT_GT(AccountCrypto::OrdinalCompare(c.b, c.a), 0) << c.a << " / " << c.b;
    }
    EXPECT_EQ(AccountCrypto::OrdinalCompare("same", "same"), 0);
    // The emoji takes two units, "a" one and U+4E2D one, which makes 4.
    EXPECT_EQ(AccountCrypto::Utf16Length("\xF0\x9F\x98\x80"
                                         "a\xE4\xB8\xAD"),
              4u);
    // A byte that is not valid UTF-8 is replaced by U+FFFD, and the text around it is kept.
    EXPECT_EQ(AccountCrypto::ToValidUtf8("a\xFF"
                                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    // Signing has to use the same order: "k" first, then the emoji, then U+FF21.
    EXPECT_EQ(AccountCrypto::Sign({"\xF0\x9F\x98\x80", "\xEF\xBC\xA1"}, "k"),
              AccountCrypto::MD5Hash("k&\xF0\x9F\x98\x80&\xEF\xBC\xA1"));
}

TEST(AccountCryptoTest, OrdinalOrderAgreesWithUtf16UnitsOnRandomTexts) {
    // Texts built from code points around every boundary where UTF-8 and UTF-16 orders part.
    const char32_t pool[] = {0x41,   0x7F,   0x80,   0x7FF,   0x800,   0xD7FF,
                             0xE000, 0xFF21, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    // A fixed seed makes a failure repeat on the next run.
    std::mt19937 gen(7);
    // Appends the same random code points to both strings, encoded by hand, so the expected order
    // does not depend on the code under test.
    const auto make = [&](std::string& utf8, std::u16string& units) {
        // Zero to three code points, so empty, equal and prefix texts turn up too.
        const int len = static_cast<int>(gen() % 4);
        for (int i = 0; i < len; ++i) {
            const char32_t cp = pool[gen() % std::size(pool)];
            if (cp < 0x80) {
                utf8 += static_cast<char>(cp);
            } else if (cp < 0x800) {
                // For example 0x7FF gives DF BF: the top five bits go into the first byte and the
                // low six into the second.
                utf8 += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
            } else if (cp < 0x10000) {
                utf8 += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                         static_cast<char>(0x80 | (cp & 0x3F))};
            } else {
                utf8 += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                         static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
            }
            if (cp < 0x10000) {
                units += static_cast<char16_t>(cp);
            } else {
                // A surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give
                // D83D and whose lower ten bits 0x200 give DE00.
                units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
        }
    };
    for (int n = 0; n < 5000; ++n) {
        std::string a, b;
        std::u16string ua, ub;
        make(a, ua);
        make(b, ub);
        const int expected = ua < ub ? -1 : ua > ub ? 1 : 0;
        const int got = AccountCrypto::OrdinalCompare(a, b);
        // Only the sign is compared, since OrdinalCompare need not return exactly -1 or 1.
        ASSERT_EQ(got < 0 ? -1 : got > 0 ? 1 : 0, expected) << a << " / " << b;
        ASSERT_EQ(AccountCrypto::Utf16Length(a), ua.size());
    }
}

TEST(AccountCryptoTest, ReplyDecryptionVectorsAndKeys) {
    // Without a token the key is the first eight characters of the game key. With one, it is four
    // characters of the token and four of the game key, and hyphens are removed before counting:
    // "a-b-c-d-e" gives "abcd".
    EXPECT_EQ(AccountCrypto::DesKeyWithoutToken(kGameKey), "01234567");
    EXPECT_EQ(AccountCrypto::DesKeyWithToken("abcd-ef12", kGameKey), "abcd0123");
    EXPECT_EQ(AccountCrypto::DesKeyWithToken("a-b-c-d-e", kGameKey), "abcd0123");
    EXPECT_EQ(AccountCrypto::ParseIv("0102030405060708"), kIv);
    // Fourteen hex digits make only seven bytes, and "g" in the next text is no hex digit; both
    // are refused.
    EXPECT_FALSE(AccountCrypto::ParseIv("01020304050607"));
    EXPECT_FALSE(AccountCrypto::ParseIv("010203040506070g"));

    EXPECT_EQ(AccountCrypto::DecryptDes(
                  "9JDwvzm2SEIi+NJjuuRRAbYebPtg5I14N806GDWDIY3nCaGBuSO0NQ==", "01234567", kIv),
              R"({"Userid":"u1","Tokenid":"abcd-ef12"})");
    EXPECT_EQ(AccountCrypto::DecryptDes("pS0VLPNMPBoGhcl3aJFSBogp/mIWWUJ2", "abcd0123", kIv),
              R"({"pi":"p1","age":20})");
    // The peer's cipher (OpenSSL) and the client's (nettle) agree.
    EXPECT_EQ(
        vtest::AccountServicePeer::EncryptDes(R"({"pi":"p1","age":20})", "abcd0123", "0102030405060708"),
        "pS0VLPNMPBoGhcl3aJFSBogp/mIWWUJ2");
}

TEST(AccountCryptoTest, DecryptionFailuresSayWhyAndNeverAnswerTheData) {
    const std::string good =
        vtest::AccountServicePeer::EncryptDes("{\"a\":1}", "01234567", "0102030405060708");
    // The last argument yields a text of whole blocks whose decryption must fail at the padding
    // check.
    const std::string badPadding =
        vtest::AccountServicePeer::EncryptDes("{\"a\":1}", "01234567", "0102030405060708", false);
    struct Case {
        std::string text;
        std::string key;
        const char* why;
    };
    // Each row fails at a different check or input. "AAAA" is valid Base64 but decodes to three
    // bytes, which is no whole block of eight.
    const Case cases[] = {
        {"@@ not base64 @@", "01234567", "not Base64"},
        {"", "01234567", "whole number of cipher blocks"},
        {"AAAA", "01234567", "whole number of cipher blocks"},
        {good, "0123456", "not 8 bytes"},
        {badPadding, "01234567", "Padding is invalid"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AccountCrypto::DecryptDes(c.text, c.key, kIv, &error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The message must not quote the input. An empty text would be found in any string, so a
        // control character is searched for instead.
        EXPECT_EQ(error.find(c.text.empty() ? "\x01" : c.text), std::string::npos);
    }
    // A wrong key fails the padding, except about once in 256 when garbage passes it: never the plain text.
    int passed = 0;
    // At about 1 in 256, the 26 keys should give roughly 0.1 chance passes, so a limit of five
    // leaves ample room.
    for (char k = 'a'; k <= 'z'; ++k) {
        auto plain = AccountCrypto::DecryptDes(good, std::string(7, k) + "x", kIv);
        passed += plain.has_value();
        if (plain) {
            EXPECT_NE(*plain, "{\"a\":1}");
        }
    }
    EXPECT_LT(passed, 5);
}

TEST(AccountCryptoTest, IdentityNumbersFollowTheDatePattern) {
    struct Case {
        const char* id;
        bool valid;
    };
    // The long form reads as 110101, 1990, 03, 07, 1234: six digits, then year, month and day,
    // then four more places. The last may be a digit, "X" or "x", and all three pass after the
    // same 17 digits, so no checksum is applied. The short form has a two-digit year and three
    // places after the date.
    const Case cases[] = {
        {"110101199003071234", true},
        {"11010119900307123X", true},
        {"11010119900307123x", true},
        {"110101199012311234", true},
        {"110101199001011234", true},
        {"110101199013071234", false},  // month 13
        {"110101199003321234", false},  // day 32
        {"110101199003401234", false},  // day 40
        {"011010199003071234", false},  // leading zero
        {"110101099003071234", false},  // year starting 0
        {"110101199003|71234", false},  // "|" where the day's first digit goes
        {"1101011990|3071234", false},
        {"110101199003071234\n", false},
        {"11010119900307123\xEF\xBC\x91", false},  // a full-width digit one
        {"110101900307123", true},                 // the 15-digit form
        {"110101901307123", false},                // its month 13
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sdk::AppService::IsValidIdCardNumber(c.id), c.valid) << c.id;
}

}  // namespace
