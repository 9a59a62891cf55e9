/*
 * Builds the menu bar of the scheduler's main window as plain data and hands it to the window
 * system under the name "OrvandelMenu". Its items pair a label with a command number, and the key
 * shown beside a label comes from the scheduler's key table, so the menu and the accelerators
 * share one source. The template is put together afresh on each call, and nothing is kept here
 * between calls. Nothing here acts on a choice either: an item only carries its number.
 */
#include "resources/commands.h"
#include "resources/ov_keys.h"
#include "resources/ov_resources.h"
#include "wsys/menu.h"

namespace ov {
namespace {

using wsys::MenuPopup;
using wsys::MenuSeparator;

// The item of the command, with the key that the key table names for it.
wsys::MenuItemTemplate Item(const char* text, Command command) {
    // No label below spells out a key, because MenuItemText gets the key table along with the
    // command. A command may have several bindings there: PriorDay has Key("Keypad-") and
    // MenuKey("-"), and the menu names the "-". Commands without a binding, such as Exit or
    // Calendar, pass through here in the same way.
    return wsys::MenuItem(MenuItemText(text, command, kSchedulerKeys), CommandNumber(command));
}

// The label is used as it stands, with no look-up in the key table. The one user is "Number of
// schedules", which serves as a heading over the choices 2 to 7 but still carries a command
// number.
wsys::MenuItemTemplate GreyedItem(const char* text, Command command) {
    return wsys::MenuItem(text, CommandNumber(command), false, true);
}

}  // namespace

// The menu bar of the scheduler's main window. The Juggle popup must stay the fourth entry:
// the list views grey it by position.
wsys::MenuTemplate SchedulerMenu() {
    // Counted from 0, the bar runs File 0, Edit 1, Select 2, Juggle 3, so anything inserted before
    // Juggle shifts the position that the list views grey. Notebook and Calendar are items placed
    // straight on the bar and take positions 5 and 6. The letters after "&" are distinct within
    // the bar and within each popup: Schedules uses D because Select has S. Keep them so when
    // adding an entry.
    return wsys::MenuTemplate{
        "OrvandelMenu",
        {
            MenuPopup("&File",
                      {
                          Item("&Print today's schedule", Command::PrintTodaysSchedule),
                          Item("Prin&t selected schedule", Command::PrintSelectedSchedule),
                          Item("Printer Set&up...", Command::PrinterSetup),
                          MenuSeparator(),
                          Item("E&xit", Command::Exit),
                          Item("A&bout Orvandel...", Command::About),
                      }),
            MenuPopup("&Edit",
                      {
                          Item("&Insert New Activity", Command::InsertActivity),
                          Item("&Refine Selected Activity", Command::RefineActivity),
                          Item("&Delete Selected Activity", Command::DeleteActivity),
                          MenuSeparator(),
                          Item("&Mark Event Completed", Command::MarkEventCompleted),
                          Item("&Fix Event Time", Command::FixEventTime),
                          Item("&Highlight Activity", Command::HighlightActivity),
                          MenuSeparator(),
                          Item("&Undo", Command::Undo),
                          Item("R&edo", Command::Redo),
                      }),
            MenuPopup("&Select",
                      {
                          Item("Prior event", Command::PriorEvent),
                          Item("Next event", Command::NextEvent),
                          Item("Prior schedule", Command::PriorSchedule),
                          Item("Next schedule", Command::NextSchedule),
                          Item("Prior page", Command::PriorPage),
                          Item("Next page", Command::NextPage),
                          Item("Today", Command::ShowToday),
                          Item("Prior day", Command::PriorDay),
                          Item("Next day", Command::NextDay),
                          Item("Prior week", Command::PriorWeek),
                          Item("Next week", Command::NextWeek),
                          Item("Specific &Date...", Command::SpecificDate),
                      }),
            MenuPopup("&Juggle",
                      {
                          Item("Move event earlier in day", Command::MoveEventEarlier),
                          Item("Move event later in day", Command::MoveEventLater),
                          Item("Move event prior schedule", Command::MoveEventPriorSchedule),
                          Item("Move event next schedule", Command::MoveEventNextSchedule),
                          Item("Move event prior week", Command::MoveEventPriorWeek),
                          Item("Move event next week", Command::MoveEventNextWeek),
                      }),
            MenuPopup("Sche&dules",
                      {
                          Item("&Single schedule", Command::SingleSchedule),
                          Item("&Multiple schedules", Command::MultipleSchedules),
                          Item("&Activities list", Command::ActivitiesList),
                          Item("&Week at a Glance...", Command::WeekAtAGlance),
                          MenuSeparator(),
                          GreyedItem("Number of schedules", Command::NumberOfSchedules),
                          Item("&2", Command::TwoSchedules),
                          Item("&3", Command::ThreeSchedules),
                          Item("&4", Command::FourSchedules),
                          Item("&5", Command::FiveSchedules),
                          Item("&6", Command::SixSchedules),
                          Item("&7", Command::SevenSchedules),
                      }),
            Item("&Notebook", Command::Notebook),
            Item("&Calendar", Command::Calendar),
            MenuPopup("&Options",
                      {
                          Item("Se&t Defaults...", Command::SetDefaults),
                      }),
            // File keeps its About item where it always was; Help has it too, where today's
            // programs put it.
            MenuPopup("&Help",
                      {
                          Item("&Contents", Command::HelpContents),
                          Item("&Keys", Command::HelpKeys),
                          MenuSeparator(),
                          Item("&About Orvandel...", Command::About),
                      }),
        },
    };
}

// RegisterSchedulerResources calls this at start-up, after the command names are registered and
// before the accelerators and dialogs.
void RegisterSchedulerMenu() {
    wsys::RegisterMenuTemplate(SchedulerMenu());
}

}  // namespace ov
