// How typed text is shown in messages: escaped so a terminal cannot act on
// it, and cut so a line stays readable.
#include "app/InputText.h"

#include <gtest/gtest.h>

TEST(InputText, ControlCharactersAreEscapedAndLongTextIsCut) {
    struct Case {
        std::string text;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"Level1", 200, "Level1"},
        {"a\nb\tc\rd", 200, "a\\nb\\tc\\rd"},
        {"\x1b[2J\x07\x7f", 200, "\\x1b[2J\\x07\\x7f"},
        {"\xc2\x9b" "31m", 200, "\\u009b31m"},        // a C1 control, written as UTF-8
        {"\x9b" "31m", 200, "\\x9b31m"},              // the same byte alone: not UTF-8
        {"caf\xc3\xa9 \xe2\x80\xa6", 200, "caf\xc3\xa9 \xe2\x80\xa6"},  // UTF-8 stays as it is
        {"\xc0\xae", 200, "\\xc0\\xae"},              // an overlong form
        {"\xed\xa0\x80", 200, "\\xed\\xa0\\x80"},     // a surrogate
        {"abcd", 4, "abcd"},                            // at the limit: whole
        {"abcde", 4, "abc\xe2\x80\xa6"},                // past it: limit - 1 characters and "…"
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 4, "\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x80\xa6"},  // counted in characters
        {"\n\n\n\n\n", 4, "\\n\\n\\n\xe2\x80\xa6"},
        {std::string(5000, 'x'), 200, std::string(199, 'x') + "\xe2\x80\xa6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownInput(c.text, c.limit), c.shown) << c.text.substr(0, 20);
        EXPECT_EQ(NeedsEscaping(c.text), ShownInput(c.text, SIZE_MAX) != c.text) << c.text.substr(0, 20);
    }
}
