/*
 * Checks the conversion between UTF-16 and UTF-8 and the filling of %s in messages. Valid text
 * must survive the round trip unchanged, while malformed input in either direction turns into
 * U+FFFD and leaves its valid neighbours intact. The tests share no state and can run in any
 * order.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace kov::platform {
namespace {

TEST(TextTest, RoundTripsKoreanAndSupplementaryCharacters) {
    const std::u16string texts[] = {u"",
                                    u"abc",
                                    u"가계부 2024년",
                                    u"\U0001F600 smile",
                                    u"\u00e9\u20ac\uffff",
                                    std::u16string(1, u'\0')};
    for (const auto& text : texts) EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    // Fixed bytes catch an encoder and decoder that share a mistake, which the round trip would
    // hide.
    EXPECT_EQ(ToUtf8(u"한"), "\xED\x95\x9C");
    EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(TextTest, LoneSurrogatesBecomeReplacementCharacter) {
    // The literal is split because \xBD would otherwise take the b as another hex digit.
    EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xD83D)}), "\xEF\xBF\xBD");  // cut at the end
}

TEST(TextTest, InvalidUtf8BecomesReplacementCharacter) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    // A cut-off but so far valid prefix gives one U+FFFD, as ED 95 does; 80 cannot follow E0, so
    // E0 80 AF gives three.
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"invalid lead", "\xFF", u"\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "\xED\x95", u"\uFFFD"},
        {"truncated before ASCII",
         "\xF0\x9F\x98"
         "x",
         u"\uFFFDx"},
        {"valid after invalid", "\xFF\xED\x95\x9C", u"\uFFFD한"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.name;
}

TEST(TextTest, FormatMessageReplacesFirstPlaceholderOnly) {
    EXPECT_EQ(FormatMessage(u"%s 파일이 없습니다", u"Money.Dat"), u"Money.Dat 파일이 없습니다");
    EXPECT_EQ(FormatMessage(u"a %s b %s", u"x"), u"a x b %s");
    EXPECT_EQ(FormatMessage(u"no placeholder", u"x"), u"no placeholder");
    // Inserted text is not searched again, even when it holds a placeholder.
    EXPECT_EQ(FormatMessage(u"%s", u"%s"), u"%s");
}

}  // namespace
}  // namespace kov::platform
