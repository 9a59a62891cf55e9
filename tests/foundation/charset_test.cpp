/*
 * Converts text between Windows-1252 and UTF-8 and pins what becomes of bytes and characters
 * without a counterpart.
 */
#include "foundation/charset.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(CharsetTest, ConvertsBothWaysAcrossTheWholeSet) {
    EXPECT_EQ(Windows1252ToUtf8("Caf\xE9 \x80 5"), "Café € 5");
    EXPECT_EQ(Utf8ToWindows1252("Café € 5"), "Caf\xE9 \x80 5");
    for (int byte = 0x20; byte < 0x100; ++byte) {
        std::string one(1, static_cast<char>(byte));
        std::string back = Utf8ToWindows1252(Windows1252ToUtf8(one));
        // Windows-1252 assigns no character to these five bytes, so they do not survive the round
        // trip.
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
            EXPECT_EQ(back, "?") << byte;
        } else {
            EXPECT_EQ(back, one) << byte;
        }
    }
}

TEST(CharsetTest, UnrepresentableAndMalformedBecomeQuestionMarks) {
    // One mark per character, not per byte: these are six bytes.
    EXPECT_EQ(Utf8ToWindows1252("日本"), "??");
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");
    EXPECT_EQ(Utf8ToWindows1252("\xFFz"), "?z");
    EXPECT_EQ(Utf8ToWindows1252("😀"), "?");
}

}  // namespace
}  // namespace ov
