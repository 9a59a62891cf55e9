/*
 * Runs the whole notebook program and follows AutoDial from the F5 key to the commands a fake
 * modem receives. A test writes a notebook, and a profile where a serial port matters, into its
 * sandbox and passes RunNotebook a script of keys, clicks and dumps. The outcome is read from the
 * lines the run printed, from the modem's commands and line settings, and from the profile the
 * program saved. The sandbox lasts for the whole test, so a second run sees what the first one
 * stored.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/notebook/fake_modem.h"
#include "tests/notebook/nbk_e2e.h"
#include "tests/notebook/nbk_image.h"

namespace ovnb::test {
namespace {

using Lines = std::vector<std::string>;

// The texts of the message boxes shown, in order.
Lines Boxes(const DriverRun& run) {
    Lines texts;
    for (const std::string& line : run.LinesWith("{\"box\": ")) {
        const std::string mark = "\"text\": \"";
        // The text runs from behind the mark to the next quotation mark, so it must not contain
        // one itself. With "text": "Hi" at the start of a line, from is 9, the closing mark stands
        // at 11, and two characters are taken.
        const std::size_t from = line.find(mark) + mark.size();
        texts.push_back(line.substr(from, line.find('"', from) - from));
    }
    return texts;
}

// The checked radio buttons of the last AutoDial dialog dumped, and its number.
struct DialogShown {
    std::string number;
    std::vector<int> checked;
};

DialogShown LastDialDialog(const DriverRun& run) {
    const Lines dumps = run.LinesWith("{\"dialog\": \"11\"");
    DialogShown shown;
    // Without a dump the number is empty and no button is checked.
    if (dumps.empty()) return shown;
    const std::string& line = dumps.back();
    const std::string number = "{\"id\": 4, \"kind\": \"edit\", \"text\": \"";
    const std::size_t from = line.find(number) + number.size();
    shown.number = line.substr(from, line.find('"', from) - from);
    // The buttons come in pairs: 6 tone and 7 pulse, 9 COM1 and 10 COM2, 12 for 1200 and 13 for
    // 300. The result keeps this order, which the tests compare against.
    for (int id : {6, 7, 9, 10, 12, 13}) {
        const std::string radio = "{\"id\": " + std::to_string(id) + ", \"kind\": \"radio\"";
        // The state is looked for from this button's own position onwards, or the first button's
        // would be read for all of them; 11 is the length of the key with its colon and space.
        const std::size_t at = line.find(radio);
        if (at != std::string::npos &&
            line.compare(line.find("\"checked\": ", at) + 11, 1, "1") == 0)
            shown.checked.push_back(id);
    }
    return shown;
}

class AutoDialTest : public ::testing::Test {
  protected:
    void WriteProfile(const std::string& text) const {
        sandbox.WriteFile(".win.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string Profile() const {
        std::vector<std::uint8_t> bytes = sandbox.ReadFile(".win.ini");
        return std::string(bytes.begin(), bytes.end());
    }
    // Makes a notebook of a single page, the title and text being where the number is looked for.
    void WriteNotebook(const std::string& title, const std::string& text) const {
        sandbox.WriteFile("FIRST.NBK", NotebookImage({ImagePage{title, 0, text, {}, {}}}));
    }

    SchedulerSandbox sandbox;
};

TEST_F(AutoDialTest, DialsTheNumberOfThePageThroughTheModemAndHangsUp) {
    FakeModem modem(FakeModem::Kind::Answering);
    // The first entry ties COM1 to the fake modem's device, so the modem must exist before the
    // profile. The second gives 300 baud, odd parity, seven data bits and two stop bits; its speed
    // differs from the dialog's 1200 to show which one wins.
    WriteProfile("[ports]\nCOM1.device=" + modem.Device() + "\nCOM1:=300,o,7,2\n");
    WriteNotebook("Smith 555-1234", "");
    // The dump has to come before the click on button 1, which starts the dialling.
    DriverRun run = sandbox.RunNotebook("key F5\ndump\nclick 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const DialogShown dialog = LastDialDialog(run);
    EXPECT_EQ(dialog.number, "555-1234");
    EXPECT_EQ(dialog.checked, (std::vector<int>{6, 9, 12})) << "tone, COM1 and 1200 at first";
    // Only the digits are sent. T asks for tone dialling, the semicolon returns the modem to
    // command mode after dialling, and ATH0 hangs up.
    EXPECT_EQ(modem.AwaitCommands(2), (Lines{"ATDT5551234;\r", "ATH0\r"}));
    EXPECT_EQ(Boxes(run), (Lines{"Please pick up the phone.  Ok to continue?"}));
    // The speed chosen, the rest of the format from the port's entry (a terminal keeps eight
    // data bits without parity whatever it is told, but it keeps the odd mark).
    const termios line = modem.SettingsAtFirstCommand();
    EXPECT_EQ(cfgetospeed(&line), B1200);
    EXPECT_NE(line.c_cflag & PARODD, 0u);
    EXPECT_NE(line.c_cflag & CSTOPB, 0u);
    // Port, dialling method and speed: T is tone and F goes with 1200, as P and S in the next test
    // go with pulse and 300.
    EXPECT_NE(Profile().find("Modem=COM1,T,F"), std::string::npos) << Profile();
}

TEST_F(AutoDialTest, TheChoicesAreKeptInTheProfileAndReadAtTheNextStart) {
    FakeModem modem(FakeModem::Kind::Answering);
    WriteProfile("[ports]\nCOM2.device=" + modem.Device() + "\n");
    WriteNotebook("Office", "Reception (030) 1234-567");
    // Chooses pulse, COM2 and 300 before dialling, each the opposite of the first setting.
    DriverRun run = sandbox.RunNotebook("key F5\nclick 7\nclick 10\nclick 13\nclick 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(modem.AwaitCommands(2), (Lines{"ATDP0301234567;\r", "ATH0\r"}));
    const termios line = modem.SettingsAtFirstCommand();
    EXPECT_EQ(cfgetospeed(&line), B300);
    EXPECT_NE(Profile().find("Modem=COM2,P,S"), std::string::npos) << Profile();

    // A new start of the program, which can know the choices only from the profile; button 2
    // cancels.
    run = sandbox.RunNotebook("key F5\ndump\nclick 2\n");
    EXPECT_EQ(LastDialDialog(run).checked, (std::vector<int>{7, 10, 13}));
    // The two commands are those of the first run.
    EXPECT_EQ(modem.Commands().size(), 2u) << "Cancel dials nothing";
}

TEST_F(AutoDialTest, WithNobodyReadingThePortThereIsNoModem) {
    FakeModem modem(FakeModem::Kind::Silent);
    WriteProfile("[ports]\nCOM1.device=" + modem.Device() + "\n");
    WriteNotebook("Smith 555-1234", "");
    // A steady clock is not moved by changes of the system time. Only a lower bound is checked,
    // since a busy machine may take longer than the three seconds spent waiting for the modem.
    const auto start = std::chrono::steady_clock::now();
    DriverRun run = sandbox.RunNotebook("key F5\nclick 1\n");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Boxes(run), (Lines{"There is no modem connected."}));
    EXPECT_GE(waited, std::chrono::milliseconds(3000));
}

TEST_F(AutoDialTest, APortThatCannotBeOpenedCannotDial) {
    // An ordinary file can be opened but takes no line settings, so it has to end in the same
    // message as a path that does not exist.
    sandbox.WriteFile("not-a-terminal", {'x'});
    for (const std::string& device :
         {sandbox.PathOf("missing"), sandbox.PathOf("not-a-terminal")}) {
        WriteProfile("[ports]\nCOM1.device=" + device + "\n");
        WriteNotebook("Smith 555-1234", "");
        DriverRun run = sandbox.RunNotebook("key F5\nclick 1\n");
        const Lines boxes = run.LinesWith("\"text\": \"Cannot dial number.\"");
        ASSERT_EQ(boxes.size(), 1u) << device;
        EXPECT_NE(boxes[0].find("\"caption\": \"Orvandel Notebook\", "), std::string::npos);
        EXPECT_NE(boxes[0].find("\"icon\": \"warning\""), std::string::npos);
    }
}

// A port entry that is no serial format dials nothing and says which entry, where, and what
// it should hold.
TEST_F(AutoDialTest, AnInvalidPortEntryIsNamedAndNothingIsDialled) {
    FakeModem modem(FakeModem::Kind::Answering);
    // The speed is usable, but x is no parity, and nine data bits and three stop bits are no
    // serial format.
    WriteProfile("[ports]\nCOM1.device=" + modem.Device() + "\nCOM1:=1200,x,9,3\n");
    WriteNotebook("Smith 555-1234", "");
    DriverRun run = sandbox.RunNotebook("key F5\nclick 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The line break in the message appears escaped in the printed line, hence the doubled
    // backslash.
    EXPECT_TRUE(Has(run,
                    "\"text\": \"Cannot dial number.\\nThe entry COM1:=1200,x,9,3 in the "
                    "[ports] section of " +
                        sandbox.PathOf(".win.ini") + " is no serial format"));
    // This modem would have answered, so the silence comes from the entry being refused.
    EXPECT_TRUE(modem.Commands().empty());
}

TEST_F(AutoDialTest, WithoutASerialDeviceTheNumberGoesToTheDesktop) {
    WriteNotebook("Ann", "home 555-0101\r\nwork (030) 555-0202");
    // No profile is written, so no port has a device. The dialog shows the number as the page has
    // it, while the address opened carries digits alone: "(030) 555-0202" becomes tel:0305550202.
    DriverRun run = sandbox.RunNotebook(
        // Nothing selected and no number in the title: the first number of the text.
        "key F5\ndump\nclick 1\n"
        // The second line selected: its number.
        "key Ctrl+End\nkey Shift+Home\nkey F5\ndump\nclick 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Lines dumps = run.LinesWith("{\"dialog\": \"11\"");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0].find("\"text\": \"555-0101\""), std::string::npos);
    EXPECT_NE(dumps[1].find("\"text\": \"(030) 555-0202\""), std::string::npos);
    EXPECT_EQ(run.LinesWith("{\"url\": "),
              (Lines{"{\"url\": \"tel:5550101\"}", "{\"url\": \"tel:0305550202\"}"}));
    EXPECT_TRUE(Boxes(run).empty());
}

TEST_F(AutoDialTest, APageWithoutANumberLeavesTheFieldEmptyAndDialsNothing) {
    // Neither counts as a number: "5551234" has no separator, unlike "555-1234" in the other
    // tests, and "55-1" is too short.
    WriteNotebook("Ann 5551234", "call 55-1 later");
    DriverRun run = sandbox.RunNotebook("key F5\ndump\nclick 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(LastDialDialog(run).number, "");
    // Button 1 with an empty field opens no address and shows no message.
    EXPECT_TRUE(run.LinesWith("{\"url\": ").empty());
    EXPECT_TRUE(Boxes(run).empty());
}

}  // namespace
}  // namespace ovnb::test
