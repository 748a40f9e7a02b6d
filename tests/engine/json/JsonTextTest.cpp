// Text from outside is parsed with a bound on its nesting: a hostile answer nested 100,000
// levels deep is refused with its position instead of overflowing the stack later (writing,
// copying or comparing the tree recurses once per level).
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JsonText.h"

using engine::JsonText;

TEST(JsonText, NestingBeyondTheLimitIsRefusedWithItsPosition) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::size_t offset;  // of the refusal
    };
    const std::size_t limit = JsonText::kMaxDepth;
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    const Case cases[] = {
        {"at the limit", deepest, true, 0},
        {"one past the limit", "[" + deepest + "]", false, limit},
        {"objects count too", std::string(limit, '[') + "{\"a\":1}" + std::string(limit, ']'), false, limit},
        {"100,000 deep", std::string(100000, '['), false, limit},
        {"brackets inside strings are text", "[\"" + std::string(100000, '[') + "\\\"{\"]", true, 0},
        {"closing brackets do not go below zero", "]]]" + deepest, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::JsonParseResult parsed = JsonText::Parse(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << parsed.error;
        if (c.ok) {
            EXPECT_FALSE(JsonText::Dump(parsed.value).empty());
        } else if (std::string(c.what) != "closing brackets do not go below zero") {
            EXPECT_NE(parsed.error.find("nested deeper than 128"), std::string::npos) << parsed.error;
            EXPECT_EQ(parsed.offset, c.offset);
            EXPECT_EQ(parsed.line, 1u);
            EXPECT_EQ(parsed.column, c.offset + 1);
        }
    }
}
