/*
 * Describes the scheduler's menu bar and registers it as OrvandelMenu. Two small helpers turn a
 * text and a Command into an entry, plain or greyed, and the table nests these in popups; Notebook
 * and Calendar stand on the bar as entries of their own. The numbers come from the same
 * CommandNumber that the accelerator table uses, so menu and keys meet in one set of commands.
 */
#include "resources/commands.h"
#include "resources/ov_resources.h"
#include "wsys/menu.h"

namespace ov {
namespace {

using wsys::MenuPopup;
using wsys::MenuSeparator;

// Gives an entry only its text and number; MenuItem's further arguments stay at their defaults.
wsys::MenuItemTemplate Item(const char* text, Command command) {
    return wsys::MenuItem(text, CommandNumber(command));
}

// The false leaves the entry without a check mark, as in the notebook's menu helper, and the true
// after it greys the entry.
wsys::MenuItemTemplate GreyedItem(const char* text, Command command) {
    return wsys::MenuItem(text, CommandNumber(command), false, true);
}

}  // namespace

// The menu bar of the scheduler's main window. The Juggle popup must stay the fourth entry:
// the list views grey it by position.
void RegisterSchedulerMenu() {
    // Counted from 0, Juggle is entry 3, after File, Edit and Select, so a new popup belongs
    // behind it. The key after a tab is display text; RegisterSchedulerAccelerators binds the
    // keys, so a changed key needs both places. The greyed "Number of schedules" entry acts as a
    // heading for the entries 2 to 7 below it. Each of those passes its count to
    // ScheduleCountCommand, and the text and the argument have to agree. The Week at a Glance box
    // offers the same range, 2 to 7, so the two should change together.
    wsys::RegisterMenuTemplate(wsys::MenuTemplate{
        "OrvandelMenu",
        {
            MenuPopup("&File",
                      {
                          Item("&Print today's schedule", Command::PrintTodaysSchedule),
                          Item("Prin&t selected schedule", Command::PrintSelectedSchedule),
                          MenuSeparator(),
                          Item("E&xit", Command::Exit),
                          Item("A&bout Orvandel...", Command::About),
                      }),
            MenuPopup("&Edit",
                      {
                          Item("&Insert New Activity\tInsert", Command::InsertActivity),
                          Item("&Refine Selected Activity\tEnter", Command::RefineActivity),
                          Item("&Delete Selected Activity\tDelete", Command::DeleteActivity),
                          MenuSeparator(),
                          Item("&Mark Event Completed\tSpaceBar", Command::MarkEventCompleted),
                          Item("&Fix Event Time\tF2", Command::FixEventTime),
                          Item("&Highlight Activity\tF3", Command::HighlightActivity),
                      }),
            MenuPopup("&Select",
                      {
                          Item("Prior event\tUp", Command::PriorEvent),
                          Item("Next event\tDown", Command::NextEvent),
                          Item("Prior schedule\tLeft", Command::PriorSchedule),
                          Item("Next schedule\tRight", Command::NextSchedule),
                          Item("Prior page\tPageUp", Command::PriorPage),
                          Item("Next page\tPageDn", Command::NextPage),
                          Item("Today\tHome", Command::ShowToday),
                          Item("Prior day\t-", Command::PriorDay),
                          Item("Next day\t+", Command::NextDay),
                          Item("Prior week\tF7", Command::PriorWeek),
                          Item("Next week\tF8", Command::NextWeek),
                          Item("Specific &Date...\tF9", Command::SpecificDate),
                      }),
            MenuPopup(
                "&Juggle",
                {
                    Item("Move event earlier in day\tCtrl+Up", Command::MoveEventEarlier),
                    Item("Move event later in day\tCtrl+Down", Command::MoveEventLater),
                    Item("Move event prior schedule\tCtrl+Left", Command::MoveEventPriorSchedule),
                    Item("Move event next schedule\tCtrl+Right", Command::MoveEventNextSchedule),
                    Item("Move event prior week\tCtrl+F7", Command::MoveEventPriorWeek),
                    Item("Move event next week\tCtrl+F8", Command::MoveEventNextWeek),
                }),
            MenuPopup("Sche&dules",
                      {
                          Item("&Single schedule", Command::SingleSchedule),
                          Item("&Multiple schedules", Command::MultipleSchedules),
                          Item("&Activities list", Command::ActivitiesList),
                          Item("&Week at a Glance...", Command::WeekAtAGlance),
                          MenuSeparator(),
                          GreyedItem("Number of schedules", Command::NumberOfSchedules),
                          Item("&2", ScheduleCountCommand(2)),
                          Item("&3", ScheduleCountCommand(3)),
                          Item("&4", ScheduleCountCommand(4)),
                          Item("&5", ScheduleCountCommand(5)),
                          Item("&6", ScheduleCountCommand(6)),
                          Item("&7", ScheduleCountCommand(7)),
                      }),
            Item("&Notebook", Command::Notebook),
            Item("&Calendar", Command::Calendar),
            MenuPopup("&Options",
                      {
                          Item("Se&t Defaults...", Command::SetDefaults),
                      }),
        },
    });
}

}  // namespace ov
