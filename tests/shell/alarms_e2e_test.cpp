// Alarms and the archive as a user meets them: the desktop program under the automation driver
// with the fixed clock, with a notification service on a session bus of the test's own.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "tests/support/datafile_image.h"
#include "tests/support/driver.h"
#include "tests/support/row_name.h"
#include "tests/support/session_bus.h"

namespace ov {
namespace {

using test::DriverRun;
using test::SchedulerSandbox;

constexpr std::uint16_t kToday = 17003;  // Monday 20 July 2026
constexpr std::uint8_t kCompleted = 0x01;
constexpr std::uint8_t kFixed = 0x02;
constexpr std::uint8_t kAlarmAtBegin = 0x20 | 0x40;

// Today's dentist at 10:00, with an alarm 15 minutes before.
std::vector<std::uint8_t> DentistAtTen() {
    test::FileImage image;
    image.lastSaveMinute = 481;
    image.terms = {test::TermImage{
        kToday, {{0, 601, {"Dentist", 601, 45, 0, 0, 0, 15, 0, kFixed | kAlarmAtBegin}}}}};
    return image.Bytes();
}

std::string AlarmBox(const std::string& time, const std::string& phrase) {
    return "{\"box\": {\"caption\": \"Orvandel\", \"text\": \"" + time +
           "\\n\\nDentist\\nscheduled to " + phrase +
           "\\n\\nDo you want to repeat the alarm later?\", \"buttons\": \"yesno\", \"icon\": "
           "\"none\"";
}

std::vector<std::string> Boxes(const DriverRun& run) {
    return run.LinesWith("{\"box\": ");
}

std::vector<std::string> Notifies(const std::vector<std::string>& calls) {
    std::vector<std::string> notifies;
    for (const std::string& call : calls) {
        if (call.rfind("Notify ", 0) == 0) notifies.push_back(call);
    }
    return notifies;
}

// 9:45, snoozed 5 minutes twice, then declined at 9:55; each alarm also reaches the desktop.
TEST(AlarmsEndToEnd, TheSnoozedAlarmReturnsAndEachReachesTheDesktop) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.StartNotificationService()) << "dbus-daemon or the service did not start";
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", DentistAtTen());
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 09:44\n"
        "answer yes\n"
        "tick\n"
        "dump\n"
        "click 1\n"
        "answer yes\n"
        "tick 5\n"
        "click 1\n"
        "answer no\n"
        "tick 5\n"
        "tick 30\n",
        test::RunOptions{{{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}}});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> boxes = Boxes(run);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].rfind(AlarmBox("9:45a", "begin in 15 minutes."), 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].rfind(AlarmBox("9:50a", "begin in 10 minutes."), 0), 0u) << boxes[1];
    EXPECT_EQ(boxes[2].rfind(AlarmBox("9:55a", "begin in 5 minutes."), 0), 0u) << boxes[2];
    EXPECT_EQ(run.LinesWith("{\"beep\": true}").size(), 3u);
    EXPECT_EQ(run.LinesWith("{\"dialog\": \"Snooze\"").size(), 1u);
    EXPECT_FALSE(run.LinesWith("{\"id\": 55, \"kind\": \"edit\", \"text\": \"5\"").empty());

    const std::string notify = "Notify app=Orvandel summary=Dentist body=scheduled to begin in ";
    const std::vector<std::string> notifies = Notifies(bus.AwaitNotificationCalls(3));
    ASSERT_EQ(notifies.size(), 3u);
    EXPECT_EQ(notifies[0], notify + "15 minutes. urgency=2 entry=orvandel timeout=-1");
    EXPECT_EQ(notifies[1].rfind(notify + "10 minutes.", 0), 0u);
    EXPECT_EQ(notifies[2].rfind(notify + "5 minutes.", 0), 0u);
}

struct SnoozeRefusal {
    const char* name;
    const char* typed;
    const char* hint;
};

const SnoozeRefusal kSnoozeRefusals[] = {
    {"no number", "soon", "\\\"soon\\\" is not a number: type the minutes, such as 5."},
    // The snooze is kept in a signed byte of minutes past the alarm's moment.
    {"longer than the alarm can wait", "150",
     "\\\"150\\\" is longer than the alarm can wait: type at most 127 minutes."},
};

class SnoozeRefusalEndToEnd : public testing::TestWithParam<SnoozeRefusal> {};

// Minutes that are no number would end the snooze as Cancel does, and more than the alarm can
// be put off would bring it back sooner than asked: OK beeps and says so, and the minutes typed
// then repeat the alarm.
TEST_P(SnoozeRefusalEndToEnd, OkBeepsAndSaysWhatTheFieldTakes) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", DentistAtTen());
    DriverRun run = sandbox.Run(std::string("clock 2026-07-20 09:44\n"
                                            "answer yes\n"
                                            "tick\n"
                                            "type ") +
                                GetParam().typed +
                                "\n"
                                "click 1\n"
                                "dump\n"
                                "type 5\n"
                                "click 1\n"
                                "answer no\n"
                                "tick 5\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> snooze = run.LinesWith("{\"dialog\": \"Snooze\"");
    ASSERT_EQ(snooze.size(), 1u);
    EXPECT_NE(snooze[0].find(std::string("\"hint\": {\"id\": 55, \"text\": \"") + GetParam().hint +
                             "\"}"),
              std::string::npos)
        << snooze[0];
    const std::vector<std::string> boxes = Boxes(run);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind(AlarmBox("9:50a", "begin in 10 minutes."), 0), 0u) << boxes[1];
}

INSTANTIATE_TEST_SUITE_P(Minutes, SnoozeRefusalEndToEnd, testing::ValuesIn(kSnoozeRefusals),
                         test::NamedRow());

// Put off at 9:45 to 9:48, the alarm still comes when a change made before it (a coffee
// inserted at 9:40) is undone: undo takes back what the user did, not what the clock did.
TEST(AlarmsEndToEnd, ASnoozeOutlivesTheUndoOfAnEarlierChange) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", DentistAtTen());
    DriverRun run = sandbox.Run(
        "clock 2026-07-20 09:40\n"
        "key Insert\ntype Coffee\nclick 1\n"
        "answer yes\n"
        "tick 5\n"
        "type 3\n"
        "click 1\n"
        "key Ctrl+Z\n"
        "answer no\n"
        "tick 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> boxes = Boxes(run);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind(AlarmBox("9:48a", "begin in 12 minutes."), 0), 0u) << boxes[1];
}

// Start-up raises an alarm due at its minute, before the window is shown; with a bus that has
// no notification service (or no bus at all) the box comes all the same and nothing complains.
TEST(AlarmsEndToEnd, AnAlarmDueAtStartComesWithoutANotificationService) {
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty());
    for (const std::string& address : {bus.Address(), test::NoSessionBus()}) {
        SchedulerSandbox sandbox;
        sandbox.WriteFile("TIMEDATA.PAK", DentistAtTen());
        DriverRun run = sandbox.Run("clock 2026-07-20 09:45\nanswer no\ndump\n",
                                    test::RunOptions{{{"DBUS_SESSION_BUS_ADDRESS", address}}});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(Boxes(run).size(), 1u) << address;
        EXPECT_EQ(Boxes(run)[0].rfind(AlarmBox("9:45a", "begin in 15 minutes."), 0), 0u);
        EXPECT_EQ(run.errors.find("DBus"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("D-Bus"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(bus.NotificationCalls(), std::vector<std::string>{});
}

// The snooze is stored with the activity: after a restart the alarm still comes at 9:50.
TEST(AlarmsEndToEnd, ASnoozeOutlivesARestart) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", DentistAtTen());
    DriverRun first = sandbox.Run("clock 2026-07-20 09:44\nanswer yes\ntick\nclick 1\nclose\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    DriverRun second = sandbox.Run("clock 2026-07-20 09:47\nanswer no\ntick 10\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    ASSERT_EQ(Boxes(second).size(), 1u);
    EXPECT_EQ(Boxes(second)[0].rfind(AlarmBox("9:50a", "begin in 10 minutes."), 0), 0u);
}

// A completed Saturday and an open Monday.
std::vector<std::uint8_t> CompletedSaturday() {
    test::FileImage image;
    image.lastSaveMinute = 481;
    image.terms = {
        test::TermImage{kToday - 2,
                        {{0, 571, {"Dentist", 0, 45, 0, 0, 0, 0, 0, kCompleted}},
                         {0, 661, {"Lunch with Ann", 0, 60, 0, 0, 0, 0, 0, kCompleted}}}},
        test::TermImage{kToday, {{0, 601, {"Write", 0, 30}}}}};
    return image.Bytes();
}

// The save at the end offers the completed Saturday; its events go to the month's file and
// the next start has neither the day nor the question.
TEST(AlarmsEndToEnd, ACompletedDayIsArchivedAtTheSaveAndStaysGone) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", CompletedSaturday());
    DriverRun first = sandbox.Run("clock 2026-07-20 09:00\nanswer ok\nclose\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_FALSE(first
                     .LinesWith("\"text\": \"Archiving Saturday 7/18/26...\", \"buttons\": "
                                "\"okcancel\"")
                     .empty());
    const std::vector<std::uint8_t> archive = sandbox.ReadFile("ov-Jul26.arc");
    EXPECT_EQ(std::string(archive.begin(), archive.end()),
              " 7/18/26  9:30a   :45 Dentist\n"
              " 7/18/26   11am  1:00 Lunch with Ann\n");

    DriverRun second = sandbox.Run("clock 2026-07-20 09:05\ndump\nclose\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_TRUE(Boxes(second).empty());
    EXPECT_TRUE(second.LinesWith("Dentist").empty());
    EXPECT_FALSE(second.LinesWith("Write").empty());
}

// The end of the session waits for no question: the save keeps the completed day for the next
// run to offer.
TEST(AlarmsEndToEnd, TheSessionsEndSavesWithoutAskingToArchive) {
    SchedulerSandbox sandbox;
    sandbox.WriteFile("TIMEDATA.PAK", CompletedSaturday());
    test::StartedRun run = sandbox.Start("clock 2026-07-20 09:00\ndump timers\nwait 20\n");
    ASSERT_TRUE(run.WaitForOutput("\"timers\""));
    run.Signal(SIGTERM);
    DriverRun ended = run.Finish();
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
    EXPECT_TRUE(Boxes(ended).empty());
    EXPECT_FALSE(sandbox.Exists("ov-Jul26.arc"));
    DriverRun next = sandbox.Run("clock 2026-07-20 09:05\nanswer cancel\nclose\n");
    EXPECT_FALSE(next.LinesWith("Archiving Saturday 7/18/26...").empty());
}

}  // namespace
}  // namespace ov
