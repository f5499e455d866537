// The version check's answer as the launcher reads it, alone: bad JSON, wrong types, sizes, addresses.
#include <gtest/gtest.h>

#include <string>

#include "framework/package/VersionAnswer.h"

using Vorlin::Package::VersionAnswer;

namespace {

// The defaults describe a valid answer that asks for nothing, so a row names only the fields in
// which it differs. Designated initialisers have to follow the order of declaration, so a new
// field must be placed with the existing rows in mind.
struct Case {
    const char* name;
    std::string body;
    const char* store = "TapTap";
    bool valid = true;
    const char* problem = "";
    bool forceUpdate = false;
    const char* updateUrl = "";
    bool opens = false;
    bool preview = false;
    bool previewNotBoolean = false;
};

// Nested(3) gives "[[[]]]".
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

}  // namespace

TEST(VersionAnswerTest, ReadsWhatTheLauncherNeedsAndRefusesTheRest) {
    // The rows keep pointers into this string through c_str(), so it has to outlive the table and
    // stay unchanged.
    const std::string notObject = "the answer is not a JSON object";
    // Any updateUrl that is present forces the update, even an empty or unusable one; only http or
    // https addresses with a host, in either letter case, are also marked as ones that open.
    // Values that are not strings are turned into text: null and 42 as written, an object or array
    // as the name of its type. The oversized row is kMaxBytes plus 11 characters long. The nested
    // row has 40,000 brackets, which stays below the size limit, so it is the depth that gets
    // tested. For Wechat the address is dropped as well as the force.
    const Case cases[] = {
        {.name = "preview on",
         .body = R"({"enablePreview": true, "gameServer": "ws://x/"})",
         .preview = true},
        {.name = "empty object", .body = "{}"},
        {.name = "not JSON",
         .body = "<html>502 Bad Gateway</html>",
         .valid = false,
         .problem = notObject.c_str()},
        {.name = "empty", .body = "", .valid = false, .problem = notObject.c_str()},
        {.name = "an array", .body = "[1, 2]", .valid = false, .problem = notObject.c_str()},
        {.name = "a string", .body = R"("{}")", .valid = false, .problem = notObject.c_str()},
        {.name = "cut short",
         .body = R"({"updateUrl": "https://)",
         .valid = false,
         .problem = notObject.c_str()},
        {.name = "bad UTF-8", .body = "{\"a\": \"\xff\"}", .valid = false, .problem = notObject.c_str()},
        {.name = "too large",
         .body = R"({"pad": ")" + std::string(VersionAnswer::kMaxBytes, 'x') + R"("})",
         .valid = false,
         .problem = "the answer is larger than 65536 bytes"},
        {.name = "store address",
         .body = R"({"updateUrl": "https://store.example/app?id=1"})",
         .forceUpdate = true,
         .updateUrl = "https://store.example/app?id=1",
         .opens = true},
        {.name = "upper-case scheme",
         .body = R"({"updateUrl": "HTTP://Store.example"})",
         .forceUpdate = true,
         .updateUrl = "HTTP://Store.example",
         .opens = true},
        {.name = "null address", .body = R"({"updateUrl": null})", .forceUpdate = true, .updateUrl = "null"},
        {.name = "empty address", .body = R"({"updateUrl": ""})", .forceUpdate = true, .updateUrl = ""},
        {.name = "number address", .body = R"({"updateUrl": 42})", .forceUpdate = true, .updateUrl = "42"},
        {.name = "object address",
         .body = R"({"updateUrl": {"href": "https://x"}})",
         .forceUpdate = true,
         .updateUrl = "object"},
        {.name = "deeply nested address",
         .body = R"({"updateUrl": )" + Nested(20000) + "}",
         .forceUpdate = true,
         .updateUrl = "array"},
        {.name = "other scheme",
         .body = R"({"updateUrl": "market://details?id=x"})",
         .forceUpdate = true,
         .updateUrl = "market://details?id=x"},
        {.name = "script",
         .body = R"j({"updateUrl": "javascript:alert(1)"})j",
         .forceUpdate = true,
         .updateUrl = "javascript:alert(1)"},
        {.name = "no host",
         .body = R"({"updateUrl": "https:///path"})",
         .forceUpdate = true,
         .updateUrl = "https:///path"},
        {.name = "blank inside",
         .body = R"({"updateUrl": "https://a b"})",
         .forceUpdate = true,
         .updateUrl = "https://a b"},
        {.name = "control character",
         .body = R"({"updateUrl": "https://a\nb"})",
         .forceUpdate = true,
         .updateUrl = "https://a\nb"},
        {.name = "scheme only",
         .body = R"({"updateUrl": "https://"})",
         .forceUpdate = true,
         .updateUrl = "https://"},
        {.name = "never forced on Wechat",
         .body = R"({"updateUrl": "https://store.example"})",
         .store = "Wechat"},
        {.name = "preview not a boolean", .body = R"({"enablePreview": "yes"})", .previewNotBoolean = true},
        {.name = "preview number", .body = R"({"enablePreview": 1})", .previewNotBoolean = true},
    };
    for (const Case& c : cases) {
        // Adds the row's name to each failure reported in this pass; without it a failed
        // comparison would not say which body caused it.
        SCOPED_TRACE(c.name);
        // The store is part of the input because the same body can give different results: an
        // https address forces an update for "TapTap" but not for "Wechat".
        const VersionAnswer a = VersionAnswer::Parse(c.body, c.store);
        EXPECT_EQ(a.valid, c.valid);
        EXPECT_EQ(a.problem, c.problem);
        EXPECT_EQ(a.forceUpdate, c.forceUpdate);
        EXPECT_EQ(a.updateUrl, c.updateUrl);
        EXPECT_EQ(a.updateUrlOpens, c.opens);
        EXPECT_EQ(a.enablePreview, c.preview);
        // A preview value of the wrong type leaves the answer valid and the preview off, and
        // raises this flag instead. Both "yes" and 1 count as wrong types, so there is no
        // conversion to a boolean.
        EXPECT_EQ(a.previewNotBoolean, c.previewNotBoolean);
    }
}
