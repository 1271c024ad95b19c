#include "qe/QuotedText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedTextTest, EscapesWhatCouldBreakOrReorderTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "''"},
        {"end:5:7 /tmp/a b", "'end:5:7 /tmp/a b'"},
        {"a\nb\r\tc", "'a\\x0ab\\x0d\\x09c'"},
        {"\x1b[31mred", "'\\x1b[31mred'"},
        {std::string("nul\0", 4), "'nul\\x00'"},
        {"\x7f", "'\\x7f'"},
        {"back\\slash", "'back\\\\slash'"},
        // Letters of any script stay; the marks and overrides that reorder text do not.
        {"caf\xc3\xa9 \xe6\x97\xa5", "'caf\xc3\xa9 \xe6\x97\xa5'"},
        {"\xe2\x80\xae"
         "emag",
         "'\\u202eemag'"},
        {"\xe2\x81\xa6x\xe2\x81\xa9", "'\\u2066x\\u2069'"},
        {"\xe2\x80\x8f\xd8\x9c", "'\\u200f\\u061c'"},
        {"\xc2\x85", "'\\u0085'"},  // a C1 control: a line break to some terminals
        // Bytes that are not UTF-8: stray, overlong, a surrogate, cut short.
        {"\xff\xfe", "'\\xff\\xfe'"},
        {"\xc0\xaf", "'\\xc0\\xaf'"},
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
        {"\xe2\x80", "'\\xe2\\x80'"},
    };
    for (const auto& [text, quoted] : cases) {
        EXPECT_EQ(qe::QuotedText::quote(text), quoted) << quoted;
    }
}

}  // namespace
