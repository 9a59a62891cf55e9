/*
 * Checks where TitlePosition puts a new title, how entries shift on Insert and Remove, the limit
 * on Reserve and the cutting of long titles, then AnsiUpper by itself. IndexOf appends titles in
 * the order given and does not sort them, so a case can also hold an index that is out of order.
 * Room has to be reserved before entries go in, which the tests that insert do first.
 */
#include "notebook/pageindex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notebook/ansi.h"

namespace ovnb {
namespace {

PageIndex IndexOf(const std::vector<std::string>& titles) {
    PageIndex index;
    // EXPECT, since a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(index.Reserve(static_cast<std::uint32_t>(titles.size())));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // SetTitle leaves the other bytes as they are, so the entry starts zeroed.
        PageEntry e{};
        SetTitle(e, titles[i]);
        index.Insert(static_cast<std::uint16_t>(i), e);
    }
    return index;
}

TEST(PageIndexTest, ANewTitleGoesInFrontOfTheFirstOneItDoesNotFollow) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        std::string added;
        std::uint16_t position;
    } cases[] = {
        {"after the smaller ones", {"Ant", "Bee", "Cat"}, "Bison", 2},
        {"equal ignoring case: in front", {"Ant", "bee", "Bee"}, "BEE", 1},
        {"to the end", {"Bee", "Cat"}, "Zebra", 2},
        {"empty title first", {"Ant"}, "", 0},
        {"a prefix before the longer title", {"Antelope"}, "Ant", 0},
        {"a longer title after its prefix", {"Ant"}, "Antelope", 1},
        {"a character above 127 before the end of a title", {"Ant", "B"}, "A\xE9", 0},
        {"accents upper-cased: equal", {"\xC9t\xE9"}, "\xE9T\xC9", 0},
        {"in file order the scan stops at the first that does not precede",
         {"Zoo", "Apple"},
         "Mango",
         0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitlePosition(IndexOf(c.titles), c.added), c.position) << c.name;
    }
}

TEST(PageIndexTest, EntriesMoveWhenOneIsInsertedOrRemoved) {
    PageIndex index = IndexOf({"A", "C"});
    // IndexOf reserved room for just two entries; the third needs more.
    ASSERT_TRUE(index.Reserve(3));
    PageEntry b{};
    SetTitle(b, "B");
    index.Insert(1, b);
    index.Remove(0);
    ASSERT_EQ(index.Count(), 2);
    EXPECT_EQ(TitleOf(index.At(0)), "B");
    EXPECT_EQ(TitleOf(index.At(1)), "C");
}

TEST(PageIndexTest, TheBlockStaysBelow65535Bytes) {
    PageIndex index;
    EXPECT_TRUE(index.Reserve(1260));
    // An entry takes 52 bytes: 1260 of them are 65520 bytes, 1261 would be 65572. A refused
    // Reserve leaves the capacity as it was.
    EXPECT_FALSE(index.Reserve(1261));
    EXPECT_EQ(index.Capacity(), 1260u);
}

TEST(PageIndexTest, TitlesAreCutToFortyCharactersWithTheirZeroInByte51) {
    PageEntry e{};
    // With a nonzero fill, the 0 in byte 51 can only come from SetTitle.
    e.fill(0x55);
    SetTitle(e, std::string(45, 'x'));
    EXPECT_EQ(TitleOf(e), std::string(40, 'x'));
    EXPECT_EQ(e[51], 0);
    EXPECT_EQ(e[0], 0x55) << "the other fields stay";
}

TEST(AnsiTest, UpperCasesTheLettersOfWindows1252) {
    // The distance to the capital varies: E0 to C0 is 20 hex, 9A to 8A is 10, FF to 9F is 60. F7
    // and B5 have no capital in the code page and stay.
    EXPECT_EQ(AnsiUpper("abz\xE0\xFE\xF7\xFF\x9A\x9C\x9E\xB5!"),
              "ABZ\xC0\xDE\xF7\x9F\x8A\x8C\x8E\xB5!");
}

}  // namespace
}  // namespace ovnb
