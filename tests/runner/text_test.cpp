/*
 * Checks that Utf8ToWide decodes valid UTF-8 and otherwise reads the entire input as ANSI. In the
 * last case the stray FF turns D0 AF, one Cyrillic letter before, into two characters.
 */
#include "runner/text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(Utf8ToWide, DecodesUtf8OrElseEverythingInTheAnsiCodePage) {
    const struct {
        const char* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"empty", "", L""},
        {"Cyrillic", "a\xD0\xAF", L"a\u042F"},
        {"outside the BMP", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"byte-order mark is kept", "\xEF\xBB\xBFx", L"\uFEFFx"},
        {"zero byte is content", "a\0b"s, L"a\0b"s},
        {"one stray byte sends all through code page 1252", "a\xD0\xAF\xFF", L"a\u00D0\u00AF\u00FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << c.name;
    }
}
