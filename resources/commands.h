#pragma once

#include <string_view>

// The scheduler's command table: each command's name and the number that its menu item or key
// sends to the main window. A new command is a line here, its menu item in ov_menu.cpp and/or
// its key in ov_keys.h, and its handler in the main window or the schedule command dispatcher.
// The name is the one the code, the tests and the automation driver (`command NextWeek`) use.
#define OV_SCHEDULER_COMMANDS(X)                                        \
    X(Save, 1) /* posted by the minute tick when the data changed */    \
    X(PrintSelectedSchedule, 3)                                         \
    X(PrintTodaysSchedule, 4)                                           \
    X(NextSchedule, 5)                                                  \
    X(PriorSchedule, 6)                                                 \
    X(PriorEvent, 7)                                                    \
    X(NextEvent, 8)                                                     \
    X(MoveEventNextSchedule, 9)                                         \
    X(MoveEventPriorSchedule, 10)                                       \
    X(MoveEventEarlier, 11)                                             \
    X(MoveEventLater, 12)                                               \
    X(PriorWeek, 13)                                                    \
    X(NextWeek, 14)                                                     \
    X(MoveEventPriorWeek, 15)                                           \
    X(MoveEventNextWeek, 16)                                            \
    X(NextDay, 17)                                                      \
    X(PriorDay, 18)                                                     \
    X(RefineActivity, 19)                                               \
    X(InsertActivity, 20)                                               \
    X(DeleteActivity, 21)                                               \
    X(ShowToday, 24)                                                    \
    X(Exit, 25)                                                         \
    X(About, 26)                                                        \
    X(PriorPage, 27)                                                    \
    X(NextPage, 28)                                                     \
    X(PriorPageOfWindow, 29) /* the window in lParam */                 \
    X(NextPageOfWindow, 30)  /* the window in lParam */                 \
    X(SingleSchedule, 31)                                               \
    X(MultipleSchedules, 32)                                            \
    X(ActivitiesList, 33)                                               \
    X(NoSchedules, 34) /* a view without windows; no menu item */       \
    X(WeekAtAGlance, 35)                                                \
    X(FirstDayWithEntries, 40)                                          \
    X(NumberOfSchedules, 41) /* the greyed label above the counts */    \
    X(TwoSchedules, 43)      /* 43..48: two to seven schedules */       \
    X(ThreeSchedules, 44)                                               \
    X(FourSchedules, 45)                                                \
    X(FiveSchedules, 46)                                                \
    X(SixSchedules, 47)                                                 \
    X(SevenSchedules, 48)                                               \
    X(Calendar, 51)                                                     \
    X(SpecificDate, 52)                                                 \
    X(FixEventTime, 53)                                                 \
    X(HighlightActivity, 54)                                            \
    X(MarkEventCompleted, 55)                                           \
    X(RepaintSelectedSchedule, 56)                                      \
    X(MinimizeAndSave, 60)                                              \
    X(SetDefaults, 61)                                                  \
    X(Notebook, 62)                                                     \
    X(HelpContents, 63)   /* the user's manual */                       \
    X(HelpKeys, 64)       /* the manual's keys */                       \
    X(SelectRowAt, 70)    /* a click: lParam is PackRowPoint's */       \
    X(OpenRowAt, 71)      /* a double click: lParam as SelectRowAt's */ \
    X(ShowClickedDay, 72) /* a click on the calendar: the day */        \
    X(Undo, 73)                                                         \
    X(Redo, 74)                                                         \
    X(PrinterSetup, 75)                                                 \
    X(SyncWithServer, 76)       /* a sync's changes: one undo step */   \
    X(AboutFromSystemMenu, 100) /* the item added to the system menu */

namespace ov {

enum class Command : int {
#define OV_COMMAND_NUMBER(name, number) name = number,
    OV_SCHEDULER_COMMANDS(OV_COMMAND_NUMBER)
#undef OV_COMMAND_NUMBER
};

// Every command, in the table's order.
inline constexpr Command kCommands[] = {
#define OV_COMMAND_ITEM(name, number) Command::name,
    OV_SCHEDULER_COMMANDS(OV_COMMAND_ITEM)
#undef OV_COMMAND_ITEM
};

constexpr int CommandNumber(Command command) {
    return static_cast<int>(command);
}

// "NextWeek" for Command::NextWeek; empty for a number that is no command.
constexpr std::string_view CommandName(Command command) {
    switch (command) {
#define OV_COMMAND_NAME(name, number) \
    case Command::name:               \
        return #name;
        OV_SCHEDULER_COMMANDS(OV_COMMAND_NAME)
#undef OV_COMMAND_NAME
    }
    return {};
}

// Commands 43..48: the multiple view with two to seven schedules.
constexpr bool IsScheduleCountCommand(Command command) {
    return command >= Command::TwoSchedules && command <= Command::SevenSchedules;
}
constexpr int ScheduleCountOf(Command command) {
    return CommandNumber(command) - CommandNumber(Command::TwoSchedules) + 2;
}
constexpr Command ScheduleCountCommand(int count) {
    return static_cast<Command>(CommandNumber(Command::TwoSchedules) + count - 2);
}

}  // namespace ov
