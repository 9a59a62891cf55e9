#pragma once

// The scheduler's command table: the numbers that menu items and accelerator keys send to the
// main window. A new command is a name here, its menu item or key in ov_menu.cpp or
// ov_accel.cpp, and its handler in the main window or the schedule command dispatcher.
namespace ov {

enum class Command : int {
    Save = 1,  // posted by the minute tick when the data changed
    PrintSelectedSchedule = 3,
    PrintTodaysSchedule = 4,
    NextSchedule = 5,
    PriorSchedule = 6,
    PriorEvent = 7,
    NextEvent = 8,
    MoveEventNextSchedule = 9,
    MoveEventPriorSchedule = 10,
    MoveEventEarlier = 11,
    MoveEventLater = 12,
    PriorWeek = 13,
    NextWeek = 14,
    MoveEventPriorWeek = 15,
    MoveEventNextWeek = 16,
    NextDay = 17,
    PriorDay = 18,
    RefineActivity = 19,
    InsertActivity = 20,
    DeleteActivity = 21,
    ShowToday = 24,
    Exit = 25,
    About = 26,
    PriorPage = 27,
    NextPage = 28,
    PriorPageOfWindow = 29,  // the window in lParam
    NextPageOfWindow = 30,   // the window in lParam
    SingleSchedule = 31,
    MultipleSchedules = 32,
    ActivitiesList = 33,
    NoSchedules = 34,  // a view without windows; no menu item
    WeekAtAGlance = 35,
    FirstDayWithEntries = 40,
    NumberOfSchedules = 41,  // the greyed label above the counts
    TwoSchedules = 43,       // 43..48: two to seven schedules
    SevenSchedules = 48,
    Calendar = 51,
    SpecificDate = 52,
    FixEventTime = 53,
    HighlightActivity = 54,
    MarkEventCompleted = 55,
    RepaintSelectedSchedule = 56,
    MinimizeAndSave = 60,
    SetDefaults = 61,
    Notebook = 62,
    AboutFromSystemMenu = 100,  // the item added to the system menu
};

constexpr int CommandNumber(Command command) {
    return static_cast<int>(command);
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
