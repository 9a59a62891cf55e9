// Defining activities from the keyboard alone, through the automation driver: every kind is
// created, refined, saved, and read back by the next start.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/driver.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

constexpr std::uint16_t kMonday = 17003;  // 20 July 2026

// A script typed as a person types it: keys, text, commands.
class Keyboard {
  public:
    Keyboard& Keys(std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            script_ += std::string("key ") + key + "\n";
        return *this;
    }
    Keyboard& Repeat(const char* key, int times) {
        for (int i = 0; i < times; ++i)
            Keys({key});
        return *this;
    }
    Keyboard& Type(const std::string& text) {
        script_ += "type " + text + "\n";
        return *this;
    }
    Keyboard& Line(const std::string& line) {
        script_ += line + "\n";
        return *this;
    }
    // Seven days from today, in a window wide enough for their first lines, then the
    // activities list.
    Keyboard& Look() {
        return Line("command SingleSchedule")
            .Keys({"Home"})
            .Line("resize 2800 600")
            .Line("command SevenSchedules")
            .Line("dump")
            .Line("command ActivitiesList")
            .Line("dump");
    }
    const std::string& Script() const { return script_; }

  private:
    std::string script_ = "clock 2026-07-20 09:00\n";
};

// What the schedule windows showed at every dump, one string per window, without what a run
// keeps to itself: the window handles and the selection.
std::vector<std::string> Windows(const DriverRun& run) {
    std::vector<std::string> windows;
    for (const std::string& line : run.LinesWith("\"class\": \"ScheduleClass\"")) {
        std::string window = line.substr(line.find("\"class\""));
        const std::string selected = "\"inverted\": true";
        for (std::size_t at = window.find(selected); at != std::string::npos;
             at = window.find(selected, at))
            window.replace(at, selected.size(), "\"inverted\": false");
        windows.push_back(window);
    }
    return windows;
}

bool Shows(const std::vector<std::string>& windows, const std::string& text) {
    for (const std::string& window : windows) {
        if (window.find("\"text\": \"" + text + "\"") != std::string::npos) return true;
    }
    return false;
}

using Runs = std::vector<std::string>;

// A row of the activities list: its runs of text, the weekday, the date and the title, or "-r"
// and the title for a recurring activity.
bool ShowsListRow(const std::vector<std::string>& windows, const Runs& row) {
    const std::regex run("\"text\": \"([^\"]*)\"");
    for (const std::string& window : windows) {
        for (std::size_t at = window.find("{\"y\": "); at != std::string::npos;) {
            const std::size_t next = window.find("{\"y\": ", at + 1);
            const std::string rowText = window.substr(at, next - at);
            Runs shown;
            for (auto m = std::sregex_iterator(rowText.begin(), rowText.end(), run);
                 m != std::sregex_iterator(); ++m)
                shown.push_back((*m)[1]);
            if (shown == row) return true;
            at = next;
        }
    }
    return false;
}

std::string Joined(const Runs& row) {
    std::string text;
    for (const std::string& part : row)
        text += (text.empty() ? "" : " | ") + part;
    return text;
}

Keyboard CreateEveryKind() {
    Keyboard k;
    // One-time: fixed; floating with a preferred begin and bounds; on another date.
    k.Keys({"Insert"}).Type("A dentist").Keys({"Tab"}).Type("45");
    k.Keys({"Alt+B"}).Type("2pm").Keys({"Alt+F", "Enter"});
    k.Keys({"Insert"}).Type("B reading").Keys({"Tab"}).Type("30").Keys({"Alt+B"}).Type("10am");
    k.Keys({"Alt+E"}).Type("9am").Keys({"Alt+L"}).Type("4pm").Keys({"Enter"});
    k.Keys({"Insert"}).Type("C paper").Keys({"Tab"}).Type("1:30").Keys({"Tab"}).Type("7/24/26");
    k.Keys({"Enter"});
    // Every 3 days until 31 August.
    k.Keys({"Insert"}).Type("D water").Keys({"Tab"}).Type("10");
    k.Keys({"Alt+R", "Down", "Tab", "Backspace"}).Type("3").Keys({"Alt+E"}).Type("8/31/26");
    k.Keys({"Enter", "Enter"});
    // Every 2 weeks on Monday and Wednesday.
    k.Keys({"Insert"}).Type("E walk");
    k.Keys({"Alt+R", "Alt+W", "Down", "Tab", "Tab", "Space", "Tab", "Tab", "Space"});
    k.Keys({"Enter", "Enter"});
    // Monthly on the 15th.
    k.Keys({"Insert"}).Type("F rent").Keys({"Alt+R", "Alt+M", "Alt+O", "Tab"}).Repeat("Tab", 14);
    k.Keys({"Space", "Enter", "Enter"});
    // Monthly on the first Monday and the last Friday.
    k.Keys({"Insert"}).Type("G club").Keys({"Alt+R", "Alt+M", "Alt+C", "Tab", "Space"});
    k.Repeat("Tab", 32).Keys({"Space", "Enter", "Enter"});
    // Every 2 years.
    k.Keys({"Insert"}).Type("H birthday").Keys({"Alt+R", "Alt+A", "Down", "Enter", "Enter"});
    // In the list, "D water" from its next occurrence: that one an exception, the next cancelled.
    k.Line("command ActivitiesList").Repeat("Up", 10).Repeat("Down", 3);
    k.Keys({"Enter", "Alt+X", "Alt+D"}).Type("20").Keys({"Alt+N", "Alt+C", "Enter"});
    return k;
}

TEST(DefineEndToEnd, EveryKindCreatedFromTheKeyboardSurvivesARestart) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(kMonday, 400));

    const DriverRun created = sandbox.Run(CreateEveryKind().Look().Script());
    ASSERT_EQ(created.exitCode, 0) << created.errors;
    EXPECT_TRUE(created.LinesWith("\"box\"").empty()) << created.LinesWith("\"box\"")[0];
    const std::vector<std::string> seen = Windows(created);
    ASSERT_EQ(seen.size(), 10u) << "the list and seven days, each with the header strip";
    for (const Runs& row : std::vector<Runs>{{"Mon", "7/20/26", "A dentist (:45)"},
                                             {"Mon", "7/20/26", "B reading (:30)"},
                                             {"Fri", "7/24/26", "C paper (1:30)"},
                                             {"-r", "D water (:10)"},
                                             {"Thu", "7/23/26", "D water (:20)"},
                                             {"-r", "E walk (:10)"},
                                             {"-r", "F rent (:10)"},
                                             {"-r", "G club (:10)"},
                                             {"-r", "H birthday (:10)"}})
        EXPECT_TRUE(ShowsListRow(seen, row)) << Joined(row);
    // The week: the fixed and the floating event, the exception on Thursday, the cancelled
    // Sunday.
    EXPECT_TRUE(Shows(seen, "Mon 7/20/26 * 5 events occupying 1:45 (4:00 free) 30% full"));
    EXPECT_TRUE(Shows(seen, "B reading (:30)"));
    EXPECT_TRUE(Shows(seen, " 2:00p"));
    EXPECT_TRUE(Shows(seen, "D water -rx (:20)"));
    EXPECT_TRUE(Shows(seen, "Wed 7/22/26 <+2> 1 event occupying :10 "));
    EXPECT_TRUE(Shows(seen, "Sun 7/26/26 <+6> 0 events occupying :00 "));

    const DriverRun restarted = sandbox.Run(Keyboard().Look().Script());
    ASSERT_EQ(restarted.exitCode, 0) << restarted.errors;
    EXPECT_EQ(Windows(restarted), seen);
}

// A title typed with letters beyond ASCII is kept as typed, a character that the data file's
// set cannot hold as "?", and so at the next start.
TEST(DefineEndToEnd, ATitleBeyondAsciiIsKeptAsTyped) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(kMonday, 400));
    const DriverRun typed =
        sandbox.Run("clock 2026-07-20 06:40\nkey Insert\ntype Café à 5 € 日\nclick 1\n");
    ASSERT_EQ(typed.exitCode, 0) << typed.errors;
    const DriverRun restarted = sandbox.Run("clock 2026-07-20 06:40\ndump\n");
    ASSERT_EQ(restarted.exitCode, 0) << restarted.errors;
    EXPECT_TRUE(test::Has(restarted, "\"text\": \"Café à 5 € ? (:10)\""))
        << restarted.LinesWith("Monday")[0];
}

// Refined from the keyboard: a task renamed as a whole, an exception made the standard, a
// one-time activity moved; then read back.
TEST(DefineEndToEnd, RefinedActivitiesSurviveARestart) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(kMonday, 400));
    ASSERT_EQ(sandbox.Run(CreateEveryKind().Script()).exitCode, 0);

    Keyboard k;
    k.Line("command ActivitiesList").Repeat("Up", 10).Repeat("Down", 2);  // C paper
    k.Keys({"Enter", "Tab", "Tab"}).Type("7/25/26").Keys({"Enter"});
    k.Line("command ActivitiesList")
        .Repeat("Up", 10)
        .Repeat("Down", 4);  // the exception of D water
    k.Keys({"Enter", "Alt+S", "Enter"});
    k.Line("command ActivitiesList").Repeat("Up", 10).Repeat("Down", 4);  // E walk
    k.Keys({"Enter", "Ctrl+A"}).Type("E long walk").Keys({"Alt+S", "Enter"});
    const DriverRun refined = sandbox.Run(k.Look().Script());
    ASSERT_EQ(refined.exitCode, 0) << refined.errors;
    const std::vector<std::string> seen = Windows(refined);
    for (const Runs& row : std::vector<Runs>{{"Sat", "7/25/26", "C paper (1:30)"},
                                             {"-r", "D water (:20)"},
                                             {"-r", "E long walk (:10)"}})
        EXPECT_TRUE(ShowsListRow(seen, row)) << Joined(row);
    EXPECT_FALSE(ShowsListRow(seen, {"Thu", "7/23/26", "D water (:20)"}))
        << "no exception any more";
    EXPECT_FALSE(ShowsListRow(seen, {"-r", "E walk (:10)"}));

    const DriverRun restarted = sandbox.Run(Keyboard().Look().Script());
    ASSERT_EQ(restarted.exitCode, 0) << restarted.errors;
    EXPECT_EQ(Windows(restarted), seen);
}

// The UIDs the calendar exchange names the activities by (TIMEDATA.UID, beside the data file),
// by UID: its revision count.
std::map<std::string, std::string> Revisions(const SchedulerSandbox& sandbox) {
    const std::vector<std::uint8_t> bytes = sandbox.ReadFile("TIMEDATA.UID");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::map<std::string, std::string> revisions;
    std::string line;
    std::getline(lines, line);  // what the file is
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string uid, origin, sequence;
        std::getline(fields, uid, '\t');
        std::getline(fields, origin, '\t');
        std::getline(fields, sequence, '\t');
        revisions[uid] = sequence;
    }
    return revisions;
}

// Each activity keeps its UID through a new title, a new day, an exception taken back and the
// saves and starts between: each edited one counts a revision.
TEST(DefineEndToEnd, ActivitiesKeepTheirUidsThroughEditsAndRestarts) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", test::EmptyDataFile(kMonday, 400));
    ASSERT_EQ(sandbox.Run(CreateEveryKind().Script()).exitCode, 0);
    const std::map<std::string, std::string> created = Revisions(sandbox);
    ASSERT_EQ(created.size(), 8u) << "three one-time activities and five recurring ones";

    Keyboard k;
    k.Line("command ActivitiesList").Repeat("Up", 10).Repeat("Down", 2);  // C paper
    k.Keys({"Enter", "Tab", "Tab"}).Type("7/25/26").Keys({"Enter"});
    k.Line("command ActivitiesList").Repeat("Up", 10).Repeat("Down", 4);  // D water's exception
    k.Keys({"Enter", "Alt+S", "Enter"});
    k.Line("command ActivitiesList").Repeat("Up", 10).Repeat("Down", 4);  // E walk
    k.Keys({"Enter", "Ctrl+A"}).Type("E long walk").Keys({"Alt+S", "Enter"});
    ASSERT_EQ(sandbox.Run(k.Script()).exitCode, 0);
    ASSERT_EQ(sandbox.Run(Keyboard().Look().Script()).exitCode, 0);

    const std::map<std::string, std::string> edited = Revisions(sandbox);
    ASSERT_EQ(edited.size(), created.size());
    int revised = 0;
    for (const auto& [uid, sequence] : created) {
        ASSERT_EQ(edited.count(uid), 1u) << uid;
        EXPECT_EQ(sequence, "0");
        revised += edited.at(uid) == "1" ? 1 : 0;
    }
    EXPECT_EQ(revised, 3) << "C paper, D water and E walk";
}

}  // namespace
}  // namespace ov
