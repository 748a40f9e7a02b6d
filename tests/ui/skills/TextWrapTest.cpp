// Line breaks for the skill descriptions: at spaces within the width, between CJK characters,
// given breaks kept, over-long words left whole.
#include <gtest/gtest.h>

#include "ui/TextWrap.h"

namespace {

TEST(TextWrap, BreaksToTheWidthAtSpacesAndBetweenWideCharacters) {
    struct Case {
        const char* text;
        float width;  // at font size 20: a Latin character is 10, a CJK one 20
        const char* expected;
    };
    const Case cases[] = {
        {"fits on one", 200, "fits on one"},
        {"one two three four", 90, "one two\nthree\nfour"},
        {"  leading and  double", 1000, "leading and  double"},
        {"kept\nbreak here", 1000, "kept\nbreak here"},
        {"unbreakableword ok", 50, "unbreakableword\nok"},
        {"\xE5\x86\xB0\xE5\x86\xBB\xE6\x95\x8C\xE4\xBA\xBA", 45,
         "\xE5\x86\xB0\xE5\x86\xBB\n\xE6\x95\x8C\xE4\xBA\xBA"},
        {"+10% \xE4\xBC\xA4\xE5\xAE\xB3", 70, "+10% \xE4\xBC\xA4\n\xE5\xAE\xB3"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextWrap::ToWidth(c.text, c.width, 20), c.expected) << c.text;
}

}  // namespace
