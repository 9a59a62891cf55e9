/*
 * Checks the text side of dialling: finding a phone number in free text, turning a number into a
 * modem command or a tel: address, and reading and writing the modem's setting and port entries.
 * The number search runs as a table with one NumberCase a row, while the other functions are
 * called directly. No port is opened: the checks compare returned strings, flags and structs with
 * literal values.
 */
#include "notebook/dialtext.h"

#include <gtest/gtest.h>

#include <string>

namespace ovnb {
namespace {

struct NumberCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* text;
    const char* found;  // nullptr: none
};

class FindPhoneNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FindPhoneNumberTest, FindsTheFirstRunWithADashAndSixCharacters) {
    // Starts with old text so that a failed search is seen to empty it: a row without a number
    // expects "", not "stale".
    std::string out = "stale";
    const bool found = FindPhoneNumber(GetParam().text, out, 40);
    EXPECT_EQ(found, GetParam().found != nullptr);
    EXPECT_EQ(out, GetParam().found != nullptr ? GetParam().found : "");
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FindPhoneNumberTest,
    ::testing::Values(NumberCase{"AfterAName", "Smith 555-1234", "555-1234"},
                      NumberCase{"AreaCodeAndBlank", "call (415) 555-1234 today",
                                 "(415) 555-1234 "},
                      NumberCase{"PauseAndExtension", "9,@555-1234#12", "9,@555-1234#12"},
                      NumberCase{"WithoutADash", "5551234", nullptr},
                      NumberCase{"TooShort", "55-12", nullptr},
                      NumberCase{"DashOnly", "------", "------"}, NumberCase{"Empty", "", nullptr},
                      // A blank, a slash and a closing parenthesis continue a number only once one
                      // began; the marks stay set from an earlier start.
                      NumberCase{"EarlierAttemptCarriesOn", "-x 123456", " 123456"},
                      NumberCase{"SlashAfterDigits", "12/34-56", "12/34-56"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FindPhoneNumberLimitTest, CopiesAtMostTheMaximum) {
    std::string out;
    EXPECT_TRUE(FindPhoneNumber("555-1234-5678", out, 8));
    EXPECT_EQ(out, "555-1234");
    // Cut at five characters only 555-1 is left, one short of the six a number needs, so the limit
    // turns a hit into a miss.
    EXPECT_FALSE(FindPhoneNumber("555-1234", out, 5));
}

TEST(BuildDialCommandTest, KeepsTheDialCharactersAndEndsTheCommand) {
    EXPECT_EQ(BuildDialCommand("(415) 555-1234", DialType::Tone), "ATDT4155551234;\r");
    // The @ becomes three commas, while the brackets and the dash are dropped.
    EXPECT_EQ(BuildDialCommand("(415)@555-1234", DialType::Tone), "ATDT415,,,5551234;\r");
    // A capital P or T inside the number becomes DP or DT; the small p in the next case is
    // dropped.
    EXPECT_EQ(BuildDialCommand("9,P555-12*34#", DialType::Pulse), "ATDP9,DP55512*34#;\r");
    EXPECT_EQ(BuildDialCommand("T555 p1", DialType::Pulse), "ATDPDT5551;\r");
    EXPECT_EQ(BuildDialCommand("", DialType::Tone), "ATDT;\r");
}

TEST(BuildDialCommandTest, ALongNumberIsCutBeforeTheEndOfTheCommand) {
    // Forty @ would give 120 commas. Of the 80 characters ATDT takes 4 and the closing semicolon
    // and carriage return 2, so 74 commas fit, which cuts the 25th group of three after its second
    // comma.
    const std::string command = BuildDialCommand(std::string(40, '@'), DialType::Tone);
    EXPECT_EQ(command.size(), 80u);
    EXPECT_EQ(command, "ATDT" + std::string(74, ',') + ";\r");
}

TEST(ModemSettingTest, WritesThePortTheDialTypeAndTheSpeedAndReadsThemBack) {
    const DialSettings all[] = {{DialType::Tone, 1, 1200},
                                {DialType::Pulse, 2, 300},
                                {DialType::Pulse, 1, 1200},
                                {DialType::Tone, 2, 300}};
    for (const DialSettings& settings : all)
        EXPECT_EQ(ReadModemSetting(ModemSettingText(settings)), settings);
    EXPECT_EQ(ModemSettingText({DialType::Pulse, 2, 300}), "COM2,P,S");
    EXPECT_EQ(ModemSettingText({DialType::Tone, 1, 1200}), "COM1,T,F");
}

TEST(ModemSettingTest, ReadsHandWrittenEntries) {
    EXPECT_EQ(ReadModemSetting("COM1 , p , s"), (DialSettings{DialType::Pulse, 1, 300}));
    EXPECT_EQ(ReadModemSetting("com1,T,F"), (DialSettings{DialType::Tone, 2, 1200}))
        << "only COM1 exactly is the first port";
    // Missing or unknown fields fall back to tone and 1200. In the last case below the P is the
    // twentieth character, one past what is read, so it counts as missing too.
    EXPECT_EQ(ReadModemSetting("COM1"), (DialSettings{DialType::Tone, 1, 1200}));
    EXPECT_EQ(ReadModemSetting("COM1,X,1200"), (DialSettings{DialType::Tone, 1, 1200}));
    // The entry is read as far as 19 characters.
    EXPECT_EQ(ReadModemSetting("COM1," + std::string(14, ' ') + "P"),
              (DialSettings{DialType::Tone, 1, 1200}));
}

TEST(PortFormatTest, ReadsParityDataBitsAndStopBits) {
    const auto read = [](const char* text) {
        const PortFormat format = ReadPortFormat(text);
        return std::string(1, format.parity) + std::to_string(format.dataBits) +
               std::to_string(format.stopBits);
    };
    EXPECT_EQ(read("300,n,8,1"), "n81");
    EXPECT_EQ(read("1200,o,7,2"), "o72");
    EXPECT_EQ(read("9600, N , 8 , 1"), "n81");
    EXPECT_EQ(read("1200,e,7,1"), "e71");
    EXPECT_EQ(read("1200,x,9,3"), "e71") << "anything else is even parity, 7 and 1";
    EXPECT_EQ(read(""), "e71");
}

TEST(PortFormatTest, OnlyASpeedParityDataAndStopBitsAreAFormat) {
    // A fifth field passes when it is x or empty; q, or a sixth field, does not.
    for (const char* format : {"300,n,8,1", "9600, N , 8 , 1", "1200,o,7,2,x", "1200,e,8,1,"})
        EXPECT_TRUE(IsPortFormat(format)) << format;
    // Stricter than ReadPortFormat, which reads the same 1200,x,9,3 as e71 instead of refusing it.
    for (const char* other : {"1200,x,9,3", "", "1200", "1200,n,8", "fast,n,8,1", ",n,8,1",
                              "1200,no,8,1", "1200,n,8,1,q", "1200,n,8,1,x,y"})
        EXPECT_FALSE(IsPortFormat(other)) << other;
}

TEST(TelephoneUrlTest, KeepsWhatATelephoneDials) {
    EXPECT_EQ(TelephoneUrl("(415) 555-1234"), "tel:4155551234");
    EXPECT_EQ(TelephoneUrl("+49 30/1234-56"), "tel:+4930123456");
    // The # is written as %23 because a bare one would start a URL's fragment; the comma, the @
    // and the P are dropped.
    EXPECT_EQ(TelephoneUrl("*31#555-1234,@P"), "tel:*31%235551234");
    EXPECT_EQ(TelephoneUrl("---"), "");
}

}  // namespace
}  // namespace ovnb
