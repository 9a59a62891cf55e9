// The completed-event dialog, opened in process as the Refine command will open it for a
// completed event.
#include "dialogs/archivebox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datafile/pakload.h"
#include "foundation/mem.h"
#include "foundation/util.h"
#include "shell/desktopfile.h"
#include "store/actchain.h"
#include "store/records.h"
#include "store/utilacts.h"
#include "tests/shell/views_fixture.h"
#include "tests/support/scratch.h"
#include "wsys/dialog.h"
#include "wsys/queue.h"

namespace ov::test {
namespace {

class CompletedEventTest : public ViewsTest {
  protected:
    struct Fields {
        std::string name, date, began, duration, ended;
        int focus = 0;
    };

    LocalRef Done(const std::string& title, int hour, int minute, int duration,
                  DayNumber day = kMonday) {
        return Append({title, 0, duration, 0, 0, Completed}, day, At(hour, minute));
    }

    static Fields Read(wsys::WindowHandle dialog) {
        return Fields{wsys::GetDlgItemText(dialog, 3), wsys::GetDlgItemText(dialog, 9),
                      wsys::GetDlgItemText(dialog, 5), wsys::GetDlgItemText(dialog, 4),
                      wsys::GetDlgItemText(dialog, 6), wsys::GetDlgItemFocus(dialog)};
    }

    // Opens the dialog on the entry; `step` runs once on it and leaves it open or ends it, and
    // the dialog is cancelled when it is still open after that.
    int Refine(LocalRef entry, const std::function<void(wsys::WindowHandle)>& step) {
        bool stepped = false;
        wsys::SetIdleHandler([&] {
            const wsys::WindowHandle dialog = wsys::ActiveDialog();
            if (dialog == 0) return;
            if (stepped) return wsys::ClickDlgItem(dialog, 2);
            stepped = true;
            opened = Read(dialog);
            step(dialog);
            if (wsys::ActiveDialog() == dialog) left = Read(dialog);
        });
        const int result = OpenCompletedEventDialog(main, entry, status);
        wsys::SetIdleHandler(nullptr);
        return result;
    }

    static int DurationOf(LocalRef entry) {
        const int duration = Duration(LockRecord(EntryActivity(entry)));
        UnlockRecord(EntryActivity(entry));
        return duration;
    }

    Status status = 0;
    Fields opened;
    Fields left;  // what the dialog showed after the step, when it stayed open
};

// Began 23:45; an end of 00:30 lies after midnight: 45 minutes.
TEST_F(CompletedEventTest, ShowsTheEventAndReadsAnEndAfterMidnight) {
    const LocalRef late = Done("Late show", 23, 45, 30);
    EXPECT_EQ(Refine(late,
                     [](wsys::WindowHandle dialog) {
                         wsys::TypeDlgItemText(dialog, 6, " 12:30a ");
                         wsys::ClickDlgItem(dialog, 1);
                     }),
              1);
    EXPECT_EQ(opened.name, "Late show");
    EXPECT_EQ(opened.date, "7/20/26");
    EXPECT_EQ(opened.began, "11:45p");
    EXPECT_EQ(opened.duration, ":30");
    EXPECT_EQ(opened.ended, "12:15a");
    EXPECT_EQ(opened.focus, 5);
    EXPECT_EQ(DurationOf(late), 45);
    EXPECT_EQ(Begins(kMonday), std::vector<int>{At(23, 45)});
}

// The fields keep each other in step: a duration moves the end, a begin moves the end.
TEST_F(CompletedEventTest, TheBeginDurationAndEndFollowEachOther) {
    const LocalRef call = Done("Call", 9, 0, 30);
    Refine(call, [](wsys::WindowHandle dialog) {
        wsys::TypeDlgItemText(dialog, 4, "1:15");
        wsys::TypeDlgItemText(dialog, 5, "2p");
        wsys::TypeDlgItemText(dialog, 9, "7/22");
        wsys::SetDlgItemFocus(dialog, 3);
        wsys::ProcessUntilIdle();
    });
    EXPECT_EQ(left.duration, "1:15");
    EXPECT_EQ(left.began, "2pm");
    EXPECT_EQ(left.ended, "3:15p");
    EXPECT_EQ(left.date, "7/22/26");
    EXPECT_EQ(DurationOf(call), 30);
}

// The event goes to the day and begin typed, with its new name, and the activities list keeps
// its order.
TEST_F(CompletedEventTest, OkMovesTheEventToItsDayAndBegin) {
    Done("Alpha", 8, 0, 30);
    const LocalRef dentist = Done("Dentist", 9, 30, 45);
    Done("Zeta", 15, 0, 30, kMonday + 1);
    EXPECT_EQ(Refine(dentist,
                     [](wsys::WindowHandle dialog) {
                         wsys::TypeDlgItemText(dialog, 3, "Zahnarzt");
                         wsys::TypeDlgItemText(dialog, 9, "tomorrow");
                         wsys::TypeDlgItemText(dialog, 5, "4:00p");
                         wsys::ClickDlgItem(dialog, 1);
                     }),
              1);
    EXPECT_EQ(Activities(kMonday).size(), 1u);
    ASSERT_EQ(Entries(kMonday + 1).size(), 2u);
    EXPECT_EQ(Entries(kMonday + 1)[1], dentist);
    EXPECT_EQ(Begins(kMonday + 1), (std::vector<int>{At(15, 0), At(16, 0)}));
    EXPECT_EQ(ActivityName(EntryActivity(dentist)), "Zahnarzt");
    EXPECT_EQ(LinkExtra(FindInActivityList(EntryActivity(dentist))), kMonday + 1);
}

TEST_F(CompletedEventTest, UnreadableTextKeepsTheFocusAndOkWaitsForIt) {
    const LocalRef call = Done("Call", 9, 0, 30);
    int beepsAtOk = 0;
    Refine(call, [&](wsys::WindowHandle dialog) {
        wsys::TypeDlgItemText(dialog, 4, "soon");
        wsys::ClickDlgItem(dialog, 1);
        wsys::ProcessUntilIdle();
        beepsAtOk = beeps;
    });
    // One beep as the field is left, one for OK.
    EXPECT_EQ(beepsAtOk, 2);
    EXPECT_EQ(left.focus, 4);

    const int result = Refine(call, [](wsys::WindowHandle dialog) {
        wsys::TypeDlgItemText(dialog, 3, "Call back");
        wsys::TypeDlgItemText(dialog, 9, "");
        wsys::ClickDlgItem(dialog, 2);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(ActivityName(EntryActivity(call)), "Call");
    EXPECT_EQ(DurationOf(call), 30);
}

TEST_F(CompletedEventTest, WithoutMemoryNothingChanges) {
    const LocalRef call = Done("Call", 9, 0, 30);
    FailNthAllocation(HeapKind::Local, 1);
    EXPECT_EQ(Refine(call, [](wsys::WindowHandle) { FAIL() << "the dialog stayed open"; }), 2);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "*** Insufficient Memory ***\n\nUnable to continue.",
                              "*** Insufficient Memory ***\n\nUnable to edit finished activity "
                              "at this time.",
                          }));

    status = 0;
    ui.boxes.clear();
    EXPECT_EQ(Refine(call,
                     [](wsys::WindowHandle dialog) {
                         wsys::TypeDlgItemText(dialog, 3, "A call that needs a longer title");
                         wsys::TypeDlgItemText(dialog, 4, "1:00");
                         FailNthAllocation(HeapKind::Global, 1);
                         wsys::ClickDlgItem(dialog, 1);
                     }),
              2);
    ClearAllocationFaults();
    EXPECT_EQ(ui.Texts().back(), "Unable to make changes until more memory available.");
    EXPECT_EQ(ActivityName(EntryActivity(call)), "Call");
    EXPECT_EQ(DurationOf(call), 30);
}

// A tick while the dialog is open saves, but only a save outside the dialog offers the day,
// which is all completed, for archiving: the dialog's event stays until then.
TEST_F(CompletedEventTest, ASaveInsideTheDialogLeavesTheArchiveToALaterSave) {
    const ScratchDirectory scratch("ov-archivebox");
    const std::string directory = scratch.Path();
    DesktopDataFile() = DataFile(directory + "/TIMEDATA.PAK");
    const LocalRef call = Done("Call", 9, 0, 30);
    EXPECT_EQ(Refine(call,
                     [&](wsys::WindowHandle dialog) {
                         NoteChange();
                         clock.Advance(60);
                         wsys::ProcessUntilIdle();
                         EXPECT_FALSE(DesktopDataFile().Changed());
                         wsys::TypeDlgItemText(dialog, 4, "45");
                         wsys::ClickDlgItem(dialog, 1);
                     }),
              1);
    EXPECT_TRUE(std::filesystem::exists(DesktopDataFile().Path()));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
    EXPECT_EQ(DurationOf(call), 45);

    Send(Command::Save);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Archiving Monday 7/20/26..."});
    EXPECT_EQ(Entries(kMonday), std::vector<LocalRef>{});
    DesktopDataFile() = DataFile();
}

}  // namespace
}  // namespace ov::test
