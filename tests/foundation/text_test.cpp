/*
 * Covers the small text helpers for matching, comparing and trimming that ignore letter case.
 * Folding applies to the ASCII letters alone, and empty text matches no prefix or list entry.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <string>

namespace ov {
namespace {

TEST(TextMatching, EqualFoldsOnlyAsciiLetters) {
    EXPECT_EQ(EqualNoCase("Today", "tODAY"), 1);
    EXPECT_EQ(EqualNoCase("", ""), 1);
    EXPECT_EQ(EqualNoCase("today", "todays"), 0);
    EXPECT_EQ(EqualNoCase("todays", "today"), 0);
    EXPECT_EQ(EqualNoCase("@[", "`{"), 0);  // just outside A..Z and a..z
    // These bytes differ by 0x20, just as a letter's two cases do, but lie outside ASCII and so
    // stay different.
    EXPECT_EQ(EqualNoCase("\xe9", "\xc9"), 0);
}

TEST(TextMatching, CompareGivesTheFirstFoldedDifference) {
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_EQ(CompareNoCase("abc", "ABD"), 'C' - 'D');
    EXPECT_EQ(CompareNoCase("b", "A"), 'B' - 'A');
    // Letters are folded to uppercase before the subtraction and the end of a text counts as 0, so
    // the result is 0 - 'C' and not 0 - 'c'.
    EXPECT_EQ(CompareNoCase("ab", "abc"), -'C');  // a ends first
    EXPECT_EQ(CompareNoCase("abc", "ab"), 'C');
    EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
}

TEST(TextMatching, PrefixNeedsTheMinimumAndStopsAtEitherEnd) {
    EXPECT_EQ(MatchPrefixNoCase("tom", "tomorrow", 3), 1);
    EXPECT_EQ(MatchPrefixNoCase("to", "tomorrow", 3), 0);
    EXPECT_EQ(MatchPrefixNoCase("tomorrows", "tomorrow", 3), 1);
    EXPECT_EQ(MatchPrefixNoCase("TOMX", "tomorrow", 3), 0);
    EXPECT_EQ(MatchPrefixNoCase("M", "Monday", 1), 1);
    EXPECT_EQ(MatchPrefixNoCase("", "Monday", 1), 0);
}

TEST(TextMatching, FindInListGivesTheOneBasedPosition) {
    // Positions start at one so that 0 can mean not found. An entry has to match in full: "S"
    // finds neither Su nor Sa.
    EXPECT_EQ(FindInListNoCase("sa", {"Su", "M", "Sa"}), 3);
    EXPECT_EQ(FindInListNoCase("m", {"Su", "M", "Sa"}), 2);
    EXPECT_EQ(FindInListNoCase("S", {"Su", "M", "Sa"}), 0);
    EXPECT_EQ(FindInListNoCase("", {"Su"}), 0);
}

TEST(TextMatching, AllDigitsGivesTheLength) {
    // The length doubles as a truth value, and empty text counts as not all digits.
    EXPECT_EQ(IsAllDigits("0"), 1);
    EXPECT_EQ(IsAllDigits("0930"), 4);
    EXPECT_EQ(IsAllDigits(""), 0);
    EXPECT_EQ(IsAllDigits("12a"), 0);
    EXPECT_EQ(IsAllDigits(" 1"), 0);
    EXPECT_EQ(IsAllDigits("-1"), 0);
}

TEST(TextMatching, TrimBlanksCutsBothEnds) {
    EXPECT_EQ(TrimBlanks("  9:30am \t\r\n"), "9:30am");
    // Vertical tabs and form feeds are cut as well; the blank inside the text stays.
    EXPECT_EQ(TrimBlanks("\v\fa b\f\v"), "a b");
    EXPECT_EQ(TrimBlanks("plain"), "plain");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(TrimBlanks(""), "");
}

}  // namespace
}  // namespace ov
